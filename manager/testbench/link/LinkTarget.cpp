/*
 * Turns a resource name into a serial or TCP target by way of the port table; a name that cannot
 * be used comes back as a target with its error set.
 */
#include "manager/testbench/link/LinkTarget.h"

#include "manager/testbench/link/IoErrors.h"
#include "platform/serial/SerialPorts.h"

#include <QRegularExpression>

namespace testbench {

namespace {

const QString kTcpPrefix = QStringLiteral("tcp:");

LinkTarget failed(IoError error)
{
    LinkTarget target;
    target.error = std::move(error);
    return target;
}

// The host may itself hold colons (an IPv6 address): the port follows the last one.
LinkTarget tcpTarget(const QString& entry)
{
    const QString hostAndPort = entry.mid(kTcpPrefix.size());
    const qsizetype colon = hostAndPort.lastIndexOf(u':');
    bool portRead = false;
    // A colon at index 0 would leave an empty host, so it counts as no port at all. "tcp:::1:5025"
    // splits at its last colon into host "::1" and port 5025.
    const uint port = colon > 0 ? hostAndPort.mid(colon + 1).toUInt(&portRead) : 0;
    // The range is checked before the cast to 16 bits, which would turn 65537 into port 1.
    if (!portRead || port == 0 || port > 0xFFFF)
        return failed(ioerrors::invalidResourceName());
    LinkTarget target;
    target.kind = LinkTarget::Kind::Tcp;
    target.address = hostAndPort.left(colon);
    target.tcpPort = static_cast<std::uint16_t>(port);
    return target;
}

}  // namespace

LinkTarget LinkTarget::resolve(const QString& resource, const platform::SerialPorts& ports)
{
    static const QRegularExpression serialResource(QStringLiteral("^ASRL(\\d{1,4})::INSTR$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = serialResource.match(resource);
    if (!match.hasMatch())
        return failed(ioerrors::invalidResourceName());
    // The pattern admits at most four digits, so toInt() cannot overflow: "asrl12::instr" asks the
    // table for port 12.
    const std::string entry = ports.pathOf(match.captured(1).toInt());
    if (entry.empty())
        return failed(ioerrors::resourceNotFound());
    return fromEntry(QString::fromStdString(entry));
}

LinkTarget LinkTarget::fromEntry(const QString& entry)
{
    if (entry.startsWith(kTcpPrefix, Qt::CaseInsensitive))
        return tcpTarget(entry);
    LinkTarget target;
    target.address = entry;
    return target;
}

}  // namespace testbench

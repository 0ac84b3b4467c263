/*
 * Splits a server setting into host and port and turns the pair back into an SMTP URL. Brackets
 * are taken off on the way in and put back on the way out, so host holds a bare address.
 */
#include "manager/alarms/mail/SmtpServerAddress.h"

namespace alarms {

namespace {

std::optional<int> portNumber(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

}  // namespace

std::optional<SmtpServerAddress> SmtpServerAddress::parse(const QString& server)
{
    const QString text = server.trimmed();
    SmtpServerAddress address;
    QString portText;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        // For "[::1]:587" the closing bracket is at 4, so the host is the three characters "::1"
        // and the rest is ":587".
        address.host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return std::nullopt;
        portText = rest.mid(1);
    } else {
        const qsizetype colon = text.indexOf(u':');
        // The first colon ends the host, so an unbracketed "::1" leaves an empty host and is
        // refused.
        address.host = colon < 0 ? text : text.left(colon);
        portText = colon < 0 ? QString() : text.mid(colon + 1);
    }
    if (address.host.isEmpty() || address.host.contains(u'/') || address.host.contains(u' '))
        return std::nullopt;
    // A missing port and a bare final colon, as in "host:", both keep the default.
    if (!portText.isEmpty()) {
        const std::optional<int> port = portNumber(portText);
        if (!port)
            return std::nullopt;
        address.port = *port;
    }
    return address;
}

QString SmtpServerAddress::url() const
{
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    return QStringLiteral("smtp://%1:%2").arg(shownHost).arg(port);
}

}  // namespace alarms

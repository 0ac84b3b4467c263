/*
 * Judges single mail addresses and cuts ";"-separated lists into entries. The split does no
 * checking, so a caller that needs valid entries must test each one itself.
 */
#include "manager/alarms/mail/MailAddress.h"

#include <algorithm>

namespace alarms {

namespace {

bool isLocalPartChar(QChar c)
{
    static const QString kRefused = QStringLiteral("<>()[],;:\\\"@");
    return c.unicode() > 0x20 && c.unicode() < 0x7F && !kRefused.contains(c);
}

bool isDomainChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.';
}

}  // namespace

bool isWellFormedAddress(const QString& address)
{
    const qsizetype at = address.indexOf(u'@');
    // The first test catches both a missing "@" (-1) and an empty local part (0); "a@b@c" fails
    // because its first "@" is at 1 and its last at 3.
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1)
        return false;
    const QStringView local = QStringView(address).first(at);
    const QStringView domain = QStringView(address).mid(at + 1);
    if (!std::all_of(local.begin(), local.end(), isLocalPartChar))
        return false;
    if (!std::all_of(domain.begin(), domain.end(), isDomainChar))
        return false;
    return !domain.startsWith(u'.') && !domain.endsWith(u'.');
}

QStringList splitAddresses(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList entries = text.split(u';');
    for (QString& entry : entries)
        entry = entry.trimmed();
    return entries;
}

}  // namespace alarms

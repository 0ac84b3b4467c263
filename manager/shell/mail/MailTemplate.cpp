/*
 * Fills the subject by running a table of keywords over the text, and formats the date and time.
 */
#include "manager/shell/mail/MailTemplate.h"

#include <QLocale>

#include <array>
#include <utility>

namespace shell {

QString expandMailTemplate(const QString& mailTemplate, const QString& site, const QString& lastEvent,
    const QString& totalEvents, const QString& serial, const QString& alias, const QDateTime& now)
{
    QString text = mailTemplate.trimmed();
    if (text.isEmpty())
        return text;
    const std::array<std::pair<QLatin1String, QString>, 7> keywords{{
        {QLatin1String("%_DATE_%"), mailDateText(now)},
        {QLatin1String("%_TIME_%"), mailTimeText(now)},
        {QLatin1String("%_SITE_%"), site},
        {QLatin1String("%_LAST_EVENT_%"), lastEvent},
        {QLatin1String("%_TOTAL_EVENTS_%"), totalEvents},
        {QLatin1String("%_SERIAL_%"), serial},
        {QLatin1String("%_ALIAS_%"), alias},
    }};
    // Each step works on the result of the one before: a site reading "%_ALIAS_%" ends up as the
    // alias, while an alias reading "%_SITE_%" stays as it is.
    for (const auto& [keyword, value] : keywords)
        text.replace(keyword, value, Qt::CaseInsensitive);
    return text;
}

QString mailDateText(const QDateTime& now)
{
    // The C locale keeps the digits the same whatever the system's language.
    return QLocale::c().toString(now, QStringLiteral("dd/MM/yyyy"));
}

QString mailTimeText(const QDateTime& now)
{
    return QLocale::c().toString(now, QStringLiteral("hh:mm:ss"));
}

}  // namespace shell

#pragma once

#include <QDateTime>
#include <QString>

namespace shell {

// The subject template of the alarm e-mails with its keywords filled in: "%_DATE_%" and
// "%_TIME_%" (now, as dd/MM/yyyy and hh:mm:ss), "%_SITE_%", "%_LAST_EVENT_%", "%_TOTAL_EVENTS_%",
// "%_SERIAL_%" and "%_ALIAS_%", in that order and in any case. A keyword that a text brings in
// is filled by a later keyword's step only. A blank template gives "".
QString expandMailTemplate(const QString& mailTemplate, const QString& site, const QString& lastEvent,
    const QString& totalEvents, const QString& serial, const QString& alias, const QDateTime& now);

// now as the alarm e-mails write it: "dd/MM/yyyy" and "hh:mm:ss".
QString mailDateText(const QDateTime& now);
QString mailTimeText(const QDateTime& now);

}  // namespace shell

#pragma once

#include <QString>
#include <QStringList>

namespace alarms {

// One bare address: a local part and a domain around exactly one "@", printable ASCII without
// blanks or < > ( ) [ ] , ; : \ "; a domain of letters, digits, "-" and "." that neither starts
// nor ends with ".". Nothing that could break an SMTP command or a header passes.
bool isWellFormedAddress(const QString& address);

// The entries of a ";"-separated list, each trimmed of blanks; an empty entry stays (a final ";"
// leaves one) so that the check refuses it. An empty text gives no entries.
QStringList splitAddresses(const QString& text);

}  // namespace alarms

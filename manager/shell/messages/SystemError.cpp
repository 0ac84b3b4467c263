/*
 * Formats a system error number and its strerror text; 0 gives "(0) ", trailing space included.
 */
#include "manager/shell/messages/SystemError.h"

#include <cstring>

namespace shell {

QString systemErrorLine(int errorNumber)
{
    const QString description = errorNumber == 0 ? QString() : QString::fromLocal8Bit(std::strerror(errorNumber));
    return QStringLiteral("(%1) %2").arg(errorNumber).arg(description);
}

}  // namespace shell

#pragma once

#include <QString>

namespace shell {

// "(" number ") " description: how the log shows a system error. 0 has no description.
QString systemErrorLine(int errorNumber);

}  // namespace shell

#pragma once

#include "iozelvark/protocol/BcdTime.h"

#include <QDateTime>

namespace iozelvark {

// The local date and time a BcdTime record holds, the year counted from 2000; a day or month
// of 0 reads as 1. An invalid QDateTime when the fields make no date (a crafted header).
QDateTime bcdToSystemTime(const protocol::BcdTime& record);

}  // namespace iozelvark

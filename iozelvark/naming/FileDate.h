#pragma once

#include "shared/SystemTime.h"

#include <string>

namespace iozelvark {

// "dd-mm-yyyy hh.mm.ss": the date text that names recordings and fills the site block's code.
std::string formatFileDate(const shared::SystemTime& time);

}  // namespace iozelvark

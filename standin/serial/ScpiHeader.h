#pragma once

#include <string_view>

namespace standin {

// Whether a command's header names the same SCPI command as a pattern written with its short
// form in capitals ("SYSTem:ERRor?"): every node in its short or long form, in any case.
bool matchesScpiHeader(std::string_view command, std::string_view pattern);

}  // namespace standin

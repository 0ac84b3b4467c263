/*
 * Formats a time with zero-padded fields, using dots between hours, minutes and seconds because
 * Windows refuses colons in file names.
 */
#include "iozelvark/naming/FileDate.h"

#include <cstdio>

namespace iozelvark {

std::string formatFileDate(const shared::SystemTime& time)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2d-%.2d-%.4d %.2d.%.2d.%.2d", time.day, time.month, time.year, time.hour,
                  time.minute, time.second);
    return text;
}

}  // namespace iozelvark

#include "iozelvark/naming/FileDate.h"

#include <cstdio>

namespace iozelvark {

std::string formatFileDate(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    char text[64];
    std::snprintf(text, sizeof text, "%.2d-%.2d-%.4d %.2d.%.2d.%.2d", date.day(), date.month(), date.year(),
                  clock.hour(), clock.minute(), clock.second());
    return text;
}

}  // namespace iozelvark

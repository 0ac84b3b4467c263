#pragma once

#include "platform/OleColor.h"

#include <QColor>

#include <cstdint>

namespace devicewindow {

// The system's button-text colour, in which the hour labels are written.
inline constexpr std::uint32_t kButtonTextColour = 0x80000012U;

// An OLE colour (or system colour) as Qt paints it.
inline QColor alarmColour(std::uint32_t oleColour)
{
    return QColor::fromRgb(platform::OleColor::toArgb(oleColour));
}

}  // namespace devicewindow

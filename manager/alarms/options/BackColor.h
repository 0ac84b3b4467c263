#pragma once

#include <cstdint>

class QWidget;

namespace alarms {

// A control's back colour as an OLE colour: kept on the widget, and painted as a flat fill
// through the fixed colour table, so that red, green and the system colours look the same on
// every desktop.
class BackColor {
public:
    static constexpr std::uint32_t kRed = 0x0000FF;
    static constexpr std::uint32_t kGreen = 0x00FF00;
    static constexpr std::uint32_t kWindowBackground = 0x80000005;
    static constexpr std::uint32_t kButtonFace = 0x8000000F;

    static void set(QWidget& widget, std::uint32_t oleColor);
    // The colour last set; the window background for a text box never set, the button face
    // for anything else.
    static std::uint32_t of(const QWidget& widget);
};

}  // namespace alarms

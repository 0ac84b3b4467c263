#pragma once

#include <QString>

#include <cstdint>

namespace devicewindow {

class FormPlotter;

// The info banner on the trace pane and the window clock. Until the banner is drawn, a call
// is checked and remembered as the banner would keep it.
class InfoBanner {
public:
    explicit InfoBanner(FormPlotter& form) : form_(form) {}

    // All three by reference: an empty text becomes " " for the caller too.
    void setInfoLabel(QString& text, std::int32_t& color, std::int32_t& seconds);
    // Restarts the window clock from 0.
    void startTimerSecond();
    void initInfoLabel() {}
    void timerInfoLabelTick() {}
    void timerSecondsTick() {}

    // Nothing is shown while it is off: from the window's load to its first binding.
    bool infoLabelOn = false;
    std::int16_t infoLabelIndex = -1;
    QString infoLabelText;
    std::int32_t infoLabelColor = 0;
    std::int32_t infoLabelSeconds = 0;

private:
    FormPlotter& form_;
};

}  // namespace devicewindow

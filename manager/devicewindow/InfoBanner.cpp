/*
 * Holds the banner's last accepted text, colour and seconds as members, and restarts the window
 * clock from zero.
 */
#include "manager/devicewindow/InfoBanner.h"

#include "manager/devicewindow/FormPlotter.h"

namespace devicewindow {

void InfoBanner::setInfoLabel(QString& text, std::int32_t& color, std::int32_t& seconds)
{
    // Seconds of -1 leave the remembered banner and the caller's text as they were.
    if (!infoLabelOn || seconds == -1)
        return;
    if (text.isEmpty())
        text = QStringLiteral(" ");
    infoLabelText = text;
    infoLabelColor = color;
    infoLabelSeconds = seconds;
}

void InfoBanner::startTimerSecond()
{
    QTimer& clock = form_.timers().TimerSeconds;
    clock.stop();
    form_.state().alarmsCurrentTime = 0;
    clock.start();
}

}  // namespace devicewindow

#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QHelpEvent;

namespace devicewindow {

class FormPlotter;

// The read-out popup of the trace pane (the threshold of a dragged cursor, the pointer over a
// band), the trigger line, the tooltip of the channel names, and the window's handlers of the
// plotter's pointer events and of the trace picture's keys.
class TraceReadouts : public QObject {
    Q_OBJECT

public:
    // The popup keeps this far from the pointer.
    static constexpr int kPointerGap = 200;
    static constexpr int kBandPopupHeight = 800;

    // Reads the traces, gains, banner, timers, frame and place of the window and takes its focus: the whole window.
    explicit TraceReadouts(FormPlotter& form) : form_(form) {}

    // Connects the plotter's events and watches the trace picture and the plotter; once.
    void connectEvents();

    // index is the cursor's, which is its trace's; a trace past the plotter's shows nothing.
    void showThresholdInfo(std::int16_t index);
    // x, y: the pointer in the plotter's pixels. Not re-entered while one runs.
    void showBandInfo(std::int16_t index, std::int32_t x, std::int32_t y);
    void setTriggerLine(float offset, std::uint32_t color);

    void startMovingTraces();
    void endMovingTraces();
    void startMovingCursorSymmetric(std::int16_t index);
    void mouseOverCursorSymmetric(std::int16_t index, std::int32_t xPos, std::int32_t yPos);
    void endMovingCursorSymmetric(std::int16_t index);
    void mouseOverBand(std::int16_t index, std::int32_t xPos, std::int32_t yPos);
    void endMovingBand();
    void pictureKeyDown(int keyCode) { bandInfoArmed = keyCode == kArmingKey; }
    void pictureKeyUp(int keyCode) { bandInfoArmed = keyCode != kArmingKey; }

    // The re-entry guard of the band read-out: True while idle.
    bool labelInfoEnabled = true;
    // Pointing at a band shows the band read-out.
    bool bandInfoArmed = false;
    // The two lines of the last band read-out.
    QString bandLines[2];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kArmingKey = 2;

    void showChannelName(const QHelpEvent& help);

    FormPlotter& form_;
};

}  // namespace devicewindow

#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

namespace devicewindow {

class FormPlotter;

// Stored traces on the trace pane: the window of a recording asked from the engine, the paging
// of a file window by whole pages with Back, Next and the scroll bar, and the position
// captions. Positions are seconds from the recording's start.
class StoredTracePaging : public QObject {
    Q_OBJECT

public:
    // Above this many pages the scroll bar stands for kScrollParts equal parts of the recording.
    static constexpr double kMostScrollPages = 32767;
    static constexpr double kScrollParts = 32768;

    // Drives the engine, frame, tools, banner, scales, markers and cursor of the window together: the whole window.
    explicit StoredTracePaging(FormPlotter& form) : form_(form) {}

    // Handles the scroll bar's moves; once, after the frame exists.
    void connectScrollBar();

    // startTrace counts from the recording's start in a file window and is an absolute time in
    // an instrument window.
    void plotTraceFrame(double startTrace, double leng, double absoluteTime);
    void backView();
    void nextView();
    void updateScrollSubPage();
    void requestTraceFrame(double start);
    // The live pages of the instrument again, as the end of a replay brings them.
    void returnToLiveView();
    // The operator's way back from stored traces of an acquiring instrument: the live pages at
    // once, on a cleared pane. A replay wholly inside the recording never reaches its end.
    void showLivePages();
    // The relative and absolute time tools for a position.
    void showPositionCaptions(double position);

    // The scroll bar's handlers: a move the operator finished, the thumb being dragged. A key
    // pressed on the bar reaches the window's keyPress through the window's key preview.
    void scrollChange();
    void scrollScroll(int value);

    // The bar's change handler works only while this is set; code that moves the bar clears it.
    bool scrollChangeArmed = true;
    double lastRequestedStart = -1;

private:
    // The page length to step and divide by: the stored one, or while that is not positive the
    // seconds of the selected seconds-per-page entry.
    double pageLength();
    double scrollPosition(int value);
    int scrollPageOf(double start);
    void pageStep(double start);
    void writeMarkerTimes(double leng);
    void clearPage();
    void leaveLiveView();
    void setPagingToolsEnabled(bool enabled);
    void setToolEnabled(const char* key, bool enabled);

    FormPlotter& form_;
    int valueAtPress_ = 0;
};

}  // namespace devicewindow

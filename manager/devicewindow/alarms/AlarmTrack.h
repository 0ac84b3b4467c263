#pragma once

#include "manager/devicewindow/alarms/AlarmPaneLinks.h"
#include "manager/devicewindow/alarms/AlarmRows.h"

#include <cstdint>

class QPushButton;
class QScrollBar;
class QWidget;

namespace devicewindow {

class AlarmLegend;
class AlarmTimeLine;

// The alarm time line of a window: its visible window, the paging buttons and scroll bar
// under it, the background of module rows, channel lines and hour grid, and the boxes that
// live and replayed alarms become. Places are in twips.
class AlarmTrack {
public:
    AlarmTrack(const AlarmPaneLinks& links, AlarmRows& rows, AlarmLegend& legend);

    QWidget& PictureWindowAlarm() const { return *window_; }
    AlarmTimeLine& PictureAlarm() const { return *timeLine_; }
    QPushButton& CommandPresent() const { return *present_; }
    QPushButton& CommandPrec() const { return *prec_; }
    QPushButton& CommandSucc() const { return *succ_; }
    QScrollBar& ScrollbarPage() const { return *scrollbar_; }

    // The seconds the visible window shows; the pane's own, apart from the trace page length.
    double viewLength() const { return viewLength_; }
    // Re-arms the right-button drag of the time line.
    bool firstMouseDown = true;
    std::int32_t scrollbarPagValuePrec = 0;

    void initAlarm();
    void clearPlotAlarm();
    void createVerticalTime(double absoluteTime);
    void resizeAlarm();
    // The height in twips below which the pane could not show its legend's title and one row.
    int leastHeight() const;
    void alarmReady(std::int32_t index, std::int16_t modulo, std::int16_t channel, double start, double leng,
        double total, double peak);
    // pos receives the box's index, or the next free one.
    bool findAlarmBox(std::int32_t module, std::int32_t channel, double start, double length, std::int32_t& pos) const;
    // Paints one alarm as a bar straight on the time line, on the row of the channel's own
    // number; count is limited to 4 in the caller's variable too.
    void drawAlarmBar(std::int16_t module, std::int16_t channel, std::int32_t start, std::int32_t length,
        std::int32_t& count);
    // Sets the page scroll bar without its change moving the time line twice.
    void setScrollValue(double seconds);

private:
    void repairScales();
    void layoutButtons();
    void onScrollbarPageChange(int value);
    void paintModuleRows(int modules);
    void countForMail(double total);
    void raiseAlert();
    void placeBox(std::int32_t index);
    void replayBoxes();
    double pageSeconds() const;
    double timeScale() const;

    AlarmPaneLinks links_;
    AlarmRows& rows_;
    AlarmLegend& legend_;
    QWidget* window_;
    AlarmTimeLine* timeLine_;
    QPushButton* present_;
    QPushButton* prec_;
    QPushButton* succ_;
    QScrollBar* scrollbar_;
    double viewLength_ = 0;
};

}  // namespace devicewindow

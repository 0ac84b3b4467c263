#pragma once

#include "manager/devicewindow/alarms/AlarmLegend.h"
#include "manager/devicewindow/alarms/AlarmPaging.h"
#include "manager/devicewindow/alarms/AlarmPaneLinks.h"
#include "manager/devicewindow/alarms/AlarmPointer.h"
#include "manager/devicewindow/alarms/AlarmRows.h"
#include "manager/devicewindow/alarms/AlarmTrack.h"

#include <cstdint>

namespace devicewindow {

class AlarmTimeLine;

// The alarm pane below the split line: its time line with the alarm boxes, the legend and the
// paging. The window's members of the pane forward here.
class AlarmPane {
public:
    explicit AlarmPane(const AlarmPaneLinks& links);

    AlarmTrack& track() { return track_; }
    AlarmLegend& legend() { return legend_; }
    AlarmPaging& paging() { return paging_; }
    AlarmPointer& pointer() { return pointer_; }
    const AlarmRows& rows() const { return rows_; }
    AlarmTimeLine& PictureAlarm() const { return track_.PictureAlarm(); }

    // Form load: the legend's six rows.
    void loadLegend() { legend_.loadRows(); }

    void alarmReady(std::int32_t index, std::int16_t modulo, std::int16_t channel, double start, double leng,
        double total, double peak)
    {
        track_.alarmReady(index, modulo, channel, start, leng, total, peak);
    }
    void initAlarm()
    {
        track_.initAlarm();
        pointer_.initPopup();
    }
    void clearPlotAlarm() { track_.clearPlotAlarm(); }
    void resizeAlarm() { track_.resizeAlarm(); }
    int leastHeight() const { return track_.leastHeight(); }
    bool startAlarms() { return paging_.startAlarms(); }
    void presentTime() { paging_.presentTime(); }
    void showPresent() { paging_.showPresent(); }
    void unloadAllAlarms() { paging_.unloadAllAlarms(); }
    void updateAlarmCounters() { legend_.updateAlarmCounters(); }
    void resizeZoom() { legend_.resizeZoom(); }
    void drawAlarmBar(std::int16_t module, std::int16_t channel, std::int32_t start, std::int32_t length,
        std::int32_t& count)
    {
        track_.drawAlarmBar(module, channel, start, length, count);
    }
    std::int16_t mask2Order(std::int16_t module, std::int16_t channel) const { return legend_.mask2Order(module, channel); }

    // The clock's steps around its count.
    void showClockCaption() { paging_.showClockCaption(); }
    void followCurrentTime() { paging_.followCurrentTime(); }
    // Brings a time (seconds from the recording's start) to the visible window's left edge;
    // false, with the time line at its start, when the time is not on the page shown.
    bool alignTimeLine(double seconds);

private:
    std::function<shell::DeviceConfig&()> config_;
    AlarmRows rows_;
    AlarmLegend legend_;
    AlarmTrack track_;
    AlarmPaging paging_;
    AlarmPointer pointer_;
};

}  // namespace devicewindow

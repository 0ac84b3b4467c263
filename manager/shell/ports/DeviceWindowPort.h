#pragma once

#include "manager/shell/ports/ShellEnginePort.h"
#include "manager/shell/windows/FormGeometry.h"

#include <QString>

#include <cstdint>
#include <functional>

class QMdiSubWindow;

namespace shell {

struct DeviceConfig;
class ToolSet;

// Where a window stands in the shell's opening and closing. Only a bound window is found by
// its key; a binding window is skipped by every other open, so a nested open cannot take it.
enum class BindingState { Free, Binding, Bound, Closing };

// The members of a device window that the shell reads and writes.
struct DeviceWindowMembers {
    std::int16_t indexPlot = -1;  // -1 while free, else the window's own index 0..11
    BindingState binding = BindingState::Free;
    bool isFile = false;
    // The link handle of the instrument, as the device-list record carries it; 0 for none.
    std::int32_t handleZelvark = 0;
    bool downloading = false;
    std::int16_t indexDeviceConfig = -1;
    std::int32_t indexSchedule = -1;
    // The timer of the schedule entry it serves; set with indexSchedule.
    std::int32_t scheduleTimerId = 0;
    QString nameFile;
    double alarmsCurrentTime = 0;
    bool enabledWindowAlarm = false;
    float lineHorizontalValue = 0;
    bool isFullScreen = false;
    std::int32_t subGridDivisionY = 0;
    std::int32_t countAlm = 0;
    std::int32_t countAlmReady = 0;

    // The alarm bookkeeping across windows: whether the alarm pane may be laid out again, and
    // whether the window was already counted in the running multiple-alarm period.
    bool resizable = false;
    bool activeMultipleAlarm = false;
    // What the acquisition and naming commands read: the window's entry in the device-list
    // record (-1 none), whether it has an alarm pane, and its data folder.
    std::int16_t indexInfoLink = -1;
    bool withAlarms = false;
    QString lastPath;
};

// One of the twelve device windows, as the shell sees it.
class DeviceWindowPort {
public:
    virtual ~DeviceWindowPort() = default;

    virtual DeviceWindowMembers& members() = 0;
    virtual ShellEnginePort& control() = 0;
    // The MDI child the window lives in, for the arrangement commands.
    virtual QMdiSubWindow& subWindow() = 0;

    // The window key: the instrument's serial, or for a file window its index as text.
    virtual QString getSerialNumber() const = 0;
    virtual QString getAlias() const = 0;
    virtual QString getLastImage() const = 0;
    virtual void Snapshot() = 0;

    // Its own tools, by key. A press set by code runs no handler, unless asClick asks for the
    // click handling: then the window's handler runs as for the operator's click.
    virtual bool isToolPressed(const QString& key) const = 0;
    virtual bool isToolEnabled(const QString& key) const = 0;
    virtual void setToolPressed(const QString& key, bool pressed, bool asClick) = 0;
    virtual void setToolEnabled(const QString& key, bool enabled) = 0;

    // Stops TimerSeconds and TimerInfoLabel.
    virtual void stopTimers() = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void restoreWindow() = 0;
    virtual void focusWindow() = 0;
    virtual void redraw() = 0;
    // In twips; state 0 normal, 1 minimised, 2 maximised.
    virtual FormGeometry geometryTwips() const = 0;

    virtual std::int32_t openDevice(std::int16_t indexPlot, const QString& serial, const QString& dataFolder) = 0;
    virtual std::int32_t openFile(std::int16_t indexPlot, const QString& path) = 0;
    virtual void setInfoLabel(const QString& text, std::int32_t colour, std::int32_t seconds) = 0;
    virtual bool startAlarms() = 0;
    // The engine takes the e-mail values of the window's configuration as they are now.
    virtual void handOverMailSettings() = 0;
    // Unloads the window; false when it first waits for its control to report ready (at most
    // its limit each time): it then unloads when the report comes, and is unloading meanwhile.
    virtual bool unload() = 0;
    virtual bool unloading() const = 0;

    // What the fleet commands change on a window. Tools changed by code notify as ToolSet says;
    // the window's handlers ignore them while enableKeys is false.
    virtual bool& enableKeys() = 0;
    virtual ToolSet& tools() = 0;
    // The bound configuration entry.
    virtual DeviceConfig& deviceConfig() = 0;
    virtual std::int32_t infoColour() = 0;
    virtual void startTimerSecond() = 0;
    // The banner counts the wait for the instrument to begin the recording a Save asked of it,
    // until the engine reports the recording or a failure.
    virtual void waitForRecording() = 0;
    virtual void checkAndSendChannels() = 0;
    virtual void setToolBarHidden(bool hidden) = 0;
    virtual void setIDChannel(const QString& key, std::int32_t channel) = 0;
    virtual void fullScreen(bool full) = 0;
    // Moves the combo key by step entries when the new index stays inside its list.
    virtual void setUpDown(const QString& key, std::int32_t step) = 0;
    virtual void setIDSecond(std::int32_t index) = 0;
    virtual void setIDGainViewVel(std::int32_t index) = 0;
    virtual void setIDGainViewAcc(std::int32_t index) = 0;
    virtual void setIDGrid(std::int32_t index) = 0;
    virtual void setRotate(bool vertical) = 0;
    virtual void setMovingTraces(bool panning) = 0;
    virtual void setHorizontal(float position) = 0;
    virtual void setGridShow(bool grid, bool subGrid) = 0;
    virtual void presentTime() = 0;
    virtual void backView() = 0;
    virtual void nextView() = 0;
    // Selects the "ID_Duration" entry of a duration in seconds; setIDDuration reads the selection
    // back in seconds and, when apply is true, hands it to the engine.
    virtual void setDuration(std::int32_t seconds) = 0;
    virtual std::int32_t setIDDuration(bool apply) = 0;

    // The alarm pane as the threshold dialog changes it: a channel's threshold cursor shown or
    // not, the pane on or off (off puts the split line at 1.0), and the split line's place as a
    // fraction of the window height.
    virtual void setThresholdVisible(std::int16_t channel, bool visible) = 0;
    virtual void setEnabledWindowAlarm(bool on) = 0;
    virtual void setLineHorizontalValue(float value) = 0;
    // What the alarm bookkeeping across windows needs: the alarm pane laid out again for new
    // masks, a stored time window shown, the data folder for the next recording, the height of
    // the client area in twips, and the end of the wait for the other alarming windows.
    virtual void resizeAlarm() = 0;
    virtual void plotTraceFrame(double start, double length, double absoluteTime) = 0;
    virtual void setPathFile(const QString& folder) = 0;
    virtual std::int32_t scaleHeight() const = 0;
    virtual void stopTimerTimeOutEvents() = 0;
    // What the acquisition, recording and download commands change on a window.
    virtual void setAlias(const QString& alias) = 0;
    virtual void setSite(const QString& site) = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The trace plotter's samples and whether its traces pan.
    virtual void clearSamples() = 0;
    virtual bool isPanning() = 0;
    virtual void setTraces(std::int16_t traces, double seconds, float gainView) = 0;
    // Traces, their labels and the background take the colours of the window's configuration.
    virtual void applyColorPlot() = 0;
    virtual void timerLabelVisible(bool visible) = 0;
    virtual void stopTimerSeconds() = 0;
    // The alarm pane: the part and total counters of a legend row, its stored alarms, the
    // current-time line back at x 0 and the legend's caption.
    virtual void setAlarmCounters(std::int32_t channel, const QString& text) = 0;
    virtual void unloadAllAlarms() = 0;
    virtual void resetCurrentTimeLine() = 0;
    virtual void setLegendCaption(const QString& caption) = 0;
    // Hands every link code its engine reports with statusChange to watch, until it is called
    // again with an empty watch.
    virtual void watchStatusChange(std::function<void(std::int32_t statusLink)> watch) = 0;
    // The Saves its engine reported failed since the window was made, and the reason the engine
    // gave for the last one (empty when it gave none).
    struct SaveFailures {
        std::int32_t count = 0;
        QString lastReason;
    };
    virtual SaveFailures saveFailures() const = 0;
    // Hands every page the traces receive, channel by channel, to watch, until it is called
    // again with an empty watch.
    using PageWatch = std::function<void(std::int32_t channel, const float* samples, std::int32_t count)>;
    virtual void watchPages(PageWatch watch) = 0;
    // What the test bench drives: the seconds per page, the velocity and acceleration view
    // gains, and the engine's channel count and the channel kind at a trace position.
    virtual void setSecondValue(double seconds) = 0;
    virtual void setGainValue(float velocity, float acceleration) = 0;
    virtual std::int32_t channels() = 0;
    virtual std::int32_t read2Plot(std::int32_t trace) = 0;
};

}  // namespace shell

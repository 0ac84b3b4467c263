/*
 * Declares the adapter through which the shell handles a device window without knowing the form's
 * type. The object is the sole owner of its form, and it adds only two things of its own: the
 * connection for status changes and the watch for failed saves. Several methods return references
 * into the form, so these stay valid no longer than this object does.
 */
#pragma once

#include "manager/devicewindow/events/SaveFailureWatch.h"
#include "manager/shell/ports/DeviceWindowPort.h"

#include <QMetaObject>

#include <memory>

namespace devicewindow {

// A declaration is enough here, since the header uses the form only by pointer and reference; the
// source file includes the full type.
class FormPlotter;

// A device window as the shell sees it.
class FormPlotterWindow final : public shell::DeviceWindowPort {
public:
    // Takes over ownership; form must not be null.
    explicit FormPlotterWindow(std::unique_ptr<FormPlotter> form);
    ~FormPlotterWindow() override;

    // The form is returned as modifiable even from a const window, as the constness covers the
    // pointer and not what it points to.
    FormPlotter& form() const { return *form_; }

    shell::DeviceWindowMembers& members() override;
    shell::ShellEnginePort& control() override;
    QMdiSubWindow& subWindow() override;

    QString getSerialNumber() const override;
    QString getAlias() const override;
    QString getLastImage() const override;
    void Snapshot() override;

    bool isToolPressed(const QString& key) const override;
    bool isToolEnabled(const QString& key) const override;
    // For asClick true the press goes through the tool set, otherwise through the form's quiet
    // setter. An unknown key changes nothing.
    void setToolPressed(const QString& key, bool pressed, bool asClick) override;
    void setToolEnabled(const QString& key, bool enabled) override;

    void stopTimers() override;
    void showWindow() override;
    void hideWindow() override;
    void restoreWindow() override;
    void focusWindow() override;
    void redraw() override;
    shell::FormGeometry geometryTwips() const override;

    // An empty data folder becomes the program's "Files" folder, in the trace-folder setting too.
    std::int32_t openDevice(std::int16_t indexPlot, const QString& serial, const QString& dataFolder) override;
    std::int32_t openFile(std::int16_t indexPlot, const QString& path) override;
    void setInfoLabel(const QString& text, std::int32_t colour, std::int32_t seconds) override;
    bool startAlarms() override;
    void handOverMailSettings() override;
    bool unload() override;
    bool unloading() const override;

    // Returned by reference so that the caller can write the flag as well as read it.
    bool& enableKeys() override;
    shell::ToolSet& tools() override;
    shell::DeviceConfig& deviceConfig() override;
    std::int32_t infoColour() override;
    void startTimerSecond() override;
    void waitForRecording() override;
    void checkAndSendChannels() override;
    void setToolBarHidden(bool hidden) override;
    void setIDChannel(const QString& key, std::int32_t channel) override;
    void fullScreen(bool full) override;
    void setUpDown(const QString& key, std::int32_t step) override;
    void setIDSecond(std::int32_t index) override;
    void setIDGainViewVel(std::int32_t index) override;
    void setIDGainViewAcc(std::int32_t index) override;
    void setIDGrid(std::int32_t index) override;
    void setRotate(bool vertical) override;
    void setMovingTraces(bool panning) override;
    void setHorizontal(float position) override;
    void setGridShow(bool grid, bool subGrid) override;
    void presentTime() override;
    void backView() override;
    void nextView() override;
    void setDuration(std::int32_t seconds) override;
    std::int32_t setIDDuration(bool apply) override;

    void setThresholdVisible(std::int16_t channel, bool visible) override;
    void setEnabledWindowAlarm(bool on) override;
    void setLineHorizontalValue(float value) override;
    void resizeAlarm() override;
    void plotTraceFrame(double start, double length, double absoluteTime) override;
    void setPathFile(const QString& folder) override;
    std::int32_t scaleHeight() const override;
    void stopTimerTimeOutEvents() override;
    void setAlias(const QString& alias) override;
    void setSite(const QString& site) override;
    void setCaption(const QString& caption) override;
    void clearSamples() override;
    bool isPanning() override;
    void setTraces(std::int16_t traces, double seconds, float gainView) override;
    void applyColorPlot() override;
    void timerLabelVisible(bool visible) override;
    void stopTimerSeconds() override;
    void setAlarmCounters(std::int32_t channel, const QString& text) override;
    void unloadAllAlarms() override;
    void resetCurrentTimeLine() override;
    void setLegendCaption(const QString& caption) override;
    // Replaces the previous watch; an empty function removes it.
    void watchStatusChange(std::function<void(std::int32_t statusLink)> watch) override;
    SaveFailures saveFailures() const override;
    void watchPages(PageWatch watch) override;
    void setSecondValue(double seconds) override;
    void setGainValue(float velocity, float acceleration) override;
    std::int32_t channels() override;
    std::int32_t read2Plot(std::int32_t trace) override;

private:
    // Must stay the first member. The failure watch is built from this form's engine, and members
    // are destroyed in reverse order, so the watch also goes before the form does.
    std::unique_ptr<FormPlotter> form_;
    // Handle of the current status watch, kept so that the next watchStatusChange can cut it; a
    // default one means that none was set yet.
    QMetaObject::Connection statusWatch_;
    // Built on the form's engine and read by saveFailures.
    SaveFailureWatch saveFailures_;
};

}  // namespace devicewindow

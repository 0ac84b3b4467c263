#pragma once

#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"
#include "tests/manager/shell/fakes/windows/ScriptedEngine.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QMdiArea;
class QWidget;

namespace shelltest {

// A device window with a scripted binding: a plain widget in its own hidden MDI child, members
// and tools the test sets, a scripted control, and a log of what the shell asked of it. A
// binding runs duringOpen (as a binding that pumps) and answers openResult; 0 binds and shows.
// Its tools are the program's tool model: every notification reaches the window's handler, which
// counts whether it acted (keys on) or ignored it, and runs onHandlerActed when it acted.
class FakeDeviceWindow final : public shell::DeviceWindowPort {
    // First: the control logs into calls_.
    int index_;
    QStringList& calls_;

public:
    FakeDeviceWindow(QMdiArea& area, int index, QStringList& calls);
    ~FakeDeviceWindow() override;

    shell::DeviceWindowMembers& members() override { return members_; }
    shell::ShellEnginePort& control() override { return engine; }
    QMdiSubWindow& subWindow() override { return *subWindow_; }
    QString getSerialNumber() const override { return serial; }
    QString getAlias() const override { return alias; }
    QString getLastImage() const override { return {}; }
    void Snapshot() override { record(QStringLiteral("Snapshot")); }
    bool isToolPressed(const QString& key) const override { return pressedTools.contains(key); }
    bool isToolEnabled(const QString& key) const override { return !disabledTools.contains(key); }
    void setToolPressed(const QString& key, bool pressed, bool asClick) override;
    void setToolEnabled(const QString& key, bool enabled) override;
    void stopTimers() override { calls_.append(QStringLiteral("stopTimers(%1)").arg(index_)); }
    void showWindow() override;
    void hideWindow() override;
    void restoreWindow() override;
    void focusWindow() override;
    void redraw() override {}
    shell::FormGeometry geometryTwips() const override;
    std::int32_t openDevice(std::int16_t indexPlot, const QString& serial, const QString& dataFolder) override;
    std::int32_t openFile(std::int16_t indexPlot, const QString& path) override;
    void setInfoLabel(const QString& text, std::int32_t colour, std::int32_t seconds) override;
    bool startAlarms() override;
    void handOverMailSettings() override { record(QStringLiteral("handOverMailSettings")); }
    bool unload() override;
    bool unloading() const override { return false; }

    bool& enableKeys() override { return keys; }
    shell::ToolSet& tools() override { return *tools_; }
    shell::DeviceConfig& deviceConfig() override { return config; }
    std::int32_t infoColour() override { return kInfoColour; }
    void startTimerSecond() override
    {
        record(QStringLiteral("startTimerSecond"));
        timerSecondsRunning = true;
    }
    void waitForRecording() override { record(QStringLiteral("waitForRecording")); }
    void checkAndSendChannels() override { record(QStringLiteral("checkAndSendChannels")); }
    void setToolBarHidden(bool hidden) override { record(QStringLiteral("setToolBarHidden"), hidden); }
    void setIDChannel(const QString& key, std::int32_t channel) override;
    void fullScreen(bool full) override { record(QStringLiteral("fullScreen"), full); }
    void setUpDown(const QString& key, std::int32_t step) override;
    void setIDSecond(std::int32_t index) override { record(QStringLiteral("setIDSecond"), index); }
    void setIDGainViewVel(std::int32_t index) override { record(QStringLiteral("setIDGainViewVel"), index); }
    void setIDGainViewAcc(std::int32_t index) override { record(QStringLiteral("setIDGainViewAcc"), index); }
    void setIDGrid(std::int32_t index) override { record(QStringLiteral("setIDGrid"), index); }
    void setRotate(bool vertical) override { record(QStringLiteral("setRotate"), vertical); }
    void setMovingTraces(bool panning) override { record(QStringLiteral("setMovingTraces"), panning); }
    void setHorizontal(float position) override { record(QStringLiteral("setHorizontal"), position); }
    void setGridShow(bool grid, bool subGrid) override;
    void presentTime() override { record(QStringLiteral("presentTime")); }
    void backView() override { record(QStringLiteral("backView")); }
    void nextView() override { record(QStringLiteral("nextView")); }
    void setDuration(std::int32_t seconds) override { record(QStringLiteral("setDuration"), seconds); }
    std::int32_t setIDDuration(bool apply) override;
    void setThresholdVisible(std::int16_t channel, bool visible) override;
    void setEnabledWindowAlarm(bool on) override;
    void setLineHorizontalValue(float value) override;

    void resizeAlarm() override { record(QStringLiteral("resizeAlarm")); }
    void plotTraceFrame(double start, double length, double absoluteTime) override;
    void setPathFile(const QString& folder) override { record(QStringLiteral("setPathFile"), folder); }
    std::int32_t scaleHeight() const override { return scaleHeightTwips; }
    void stopTimerTimeOutEvents() override { timeOutEventsRunning = false; }

    void setAlias(const QString& text) override;
    void setSite(const QString& text) override;
    void setCaption(const QString& text) override;
    void clearSamples() override { record(QStringLiteral("ClearSamples")); }
    bool isPanning() override { return panning; }
    void setTraces(std::int16_t traces, double seconds, float gainView) override;
    void applyColorPlot() override { record(QStringLiteral("applyColorPlot")); }
    void timerLabelVisible(bool visible) override { record(QStringLiteral("timerLabelVisible"), visible); }
    void stopTimerSeconds() override;
    void setAlarmCounters(std::int32_t channel, const QString& text) override;
    void unloadAllAlarms() override { record(QStringLiteral("unloadAllAlarms")); }
    void resetCurrentTimeLine() override { record(QStringLiteral("resetCurrentTimeLine")); }
    void setLegendCaption(const QString& text) override;
    void watchStatusChange(std::function<void(std::int32_t statusLink)> watch) override { statusWatch = std::move(watch); }
    SaveFailures saveFailures() const override { return failedSaves; }
    void watchPages(PageWatch watch) override { pageWatch = std::move(watch); }
    void setSecondValue(double seconds) override { record(QStringLiteral("setSecondValue"), seconds); }
    void setGainValue(float velocity, float acceleration) override;
    std::int32_t channels() override { return channelCount; }
    // The kind at a trace position: kinds[trace], else the position itself.
    std::int32_t read2Plot(std::int32_t trace) override;

    // Reports a statusChange of the engine, as the window hands it on.
    void reportStatus(std::int32_t statusLink);

    static constexpr std::int32_t kInfoColour = 0x00C0FFEE;
    // Window members the fleet called, "name(index[,arguments])", in order; " keysOff" follows
    // a call made while the window's keys were off.
    QStringList memberCalls;
    // What the banner was given: "text|colour|seconds".
    QStringList banners;
    std::int32_t handlerActed = 0;
    std::int32_t handlerIgnored = 0;
    std::function<void(const QString& key)> onHandlerActed;
    bool keys = true;
    shell::DeviceConfig config{};
    std::int32_t durationSeconds = 0;
    std::int32_t scaleHeightTwips = 3000;
    bool timeOutEventsRunning = false;

    QString serial;
    QString alias;
    bool readyToClose = true;
    std::int32_t openResult = 0;
    std::function<void()> duringOpen;
    QSet<QString> pressedTools;
    QSet<QString> disabledTools;
    ScriptedEngine engine{calls_};

    QString site;
    QString caption;
    bool panning = false;
    bool timerSecondsRunning = false;
    // The legend's part and total counters by alarm channel.
    std::array<QString, 6> alarmCounters;
    QString legendCaption;
    std::function<void(std::int32_t statusLink)> statusWatch;
    // What the engine reported of Saves that did not begin.
    SaveFailures failedSaves;
    PageWatch pageWatch;
    std::int32_t channelCount = 3;
    std::vector<std::int32_t> kinds;

private:
    void record(const QString& name, const QVariant& value = {});
    void handle(const QString& key);
    std::int32_t bind(std::int16_t indexPlot, const QString& key, bool isFile);

    shell::DeviceWindowMembers members_;
    QWidget* widget_;
    QMdiSubWindow* subWindow_;
    std::unique_ptr<shell::ToolSet> tools_;
};

}  // namespace shelltest

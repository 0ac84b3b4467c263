#pragma once

#include "manager/shell/DeviceWindowPort.h"
#include "manager/shell/interim/InterimEngine.h"

#include <QSet>
#include <QWidget>

#include <chrono>
#include <memory>
#include <string>

class QMdiArea;

namespace iozelvark {
class IOZelvark;
}

namespace plotter {
class PlotterWidget;
}

namespace shell {

// A device window that loads its controls and stays free: it stands in until device windows
// can bind. It lives hidden in its own MDI child.
class PlainDeviceWindow final : public QWidget, public DeviceWindowPort {
    Q_OBJECT

public:
    PlainDeviceWindow(QMdiArea& area, int index, const std::string& bridgeLibrary,
        std::chrono::milliseconds readyToCloseLimit);
    ~PlainDeviceWindow() override;

    DeviceWindowMembers& members() override { return members_; }
    EnginePort& control() override { return *engine_; }
    QMdiSubWindow& subWindow() override { return *subWindow_; }

    QString getSerialNumber() const override;
    QString getAlias() const override;
    QString getLastImage() const override { return {}; }
    void Snapshot() override {}

    bool isToolPressed(const QString& key) const override { return pressedTools_.contains(key); }
    bool isToolEnabled(const QString& key) const override { return !disabledTools_.contains(key); }
    void setToolPressed(const QString& key, bool pressed) override;
    void setToolEnabled(const QString& key, bool enabled) override;

    void stopTimers() override {}
    void showWindow() override;
    void hideWindow() override;
    void restoreWindow() override;
    void focusWindow() override;
    void redraw() override;
    FormGeometry geometryTwips() const override;

    // Binding comes later: both refuse.
    std::int32_t openDevice(std::int16_t, const QString&, const QString&) override { return kCannotBind; }
    std::int32_t openFile(std::int16_t, const QString&) override { return kCannotBind; }
    void setInfoLabel(const QString&, std::int32_t, std::int32_t) override {}
    bool startAlarms() override { return false; }
    bool unload() override;

private:
    static constexpr std::int32_t kCannotBind = 5;

    const int index_;
    const std::chrono::milliseconds readyToCloseLimit_;
    DeviceWindowMembers members_;
    // Its tools are only states until it has a toolbar.
    QSet<QString> pressedTools_;
    QSet<QString> disabledTools_;
    std::unique_ptr<iozelvark::IOZelvark> control_;
    std::unique_ptr<InterimEngine> engine_;
    plotter::PlotterWidget* plotter_ = nullptr;
    QMdiSubWindow* subWindow_ = nullptr;
};

}  // namespace shell

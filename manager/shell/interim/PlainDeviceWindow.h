#pragma once

#include "manager/shell/DeviceWindowPort.h"

#include <QWidget>

#include <chrono>
#include <memory>
#include <string>

class QMdiArea;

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
    iozelvark::IOZelvark& control() override { return *control_; }
    QMdiSubWindow& subWindow() override { return *subWindow_; }

    QString getSerialNumber() const override;
    QString getAlias() const override;
    QString getLastImage() const override { return {}; }
    void Snapshot() override {}

    bool isToolPressed(const QString&) const override { return false; }
    void setToolPressed(const QString&, bool) override {}
    void setToolEnabled(const QString&, bool) override {}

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
    std::unique_ptr<iozelvark::IOZelvark> control_;
    plotter::PlotterWidget* plotter_ = nullptr;
    QMdiSubWindow* subWindow_ = nullptr;
};

}  // namespace shell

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

namespace platform {
class WindowHandle;
}

namespace plotter {
class PlotterWidget;
}

namespace shell {

class ShellContext;
class WindowOpener;
struct DeviceConfig;

// A device window that binds to an instrument or a recording and shows only its plotter's
// background: it stands in until the real device window comes. It lives hidden in its own MDI
// child; its close box hides it and has the shell release it.
class PlainDeviceWindow final : public QWidget, public DeviceWindowPort {
    Q_OBJECT

public:
    PlainDeviceWindow(ShellContext& context, WindowOpener& windows, QMdiArea& area, int index,
        const std::string& bridgeLibrary, std::chrono::milliseconds readyToCloseLimit);
    ~PlainDeviceWindow() override;

    DeviceWindowMembers& members() override { return members_; }
    EnginePort& control() override { return *engine_; }
    QMdiSubWindow& subWindow() override { return *subWindow_; }

    QString getSerialNumber() const override { return windowKey_; }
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

    std::int32_t openDevice(std::int16_t indexPlot, const QString& serial, const QString& dataFolder) override;
    std::int32_t openFile(std::int16_t indexPlot, const QString& path) override;
    void setInfoLabel(const QString&, std::int32_t, std::int32_t) override {}
    bool startAlarms() override { return false; }
    bool unload() override;

    bool isInitializing() const { return isInitializing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::int32_t bindDevice(std::int16_t indexPlot, const QString& serial, const QString& dataFolder);
    std::int32_t bindFile(std::int16_t indexPlot, const QString& path);
    // The slot's configuration stamped from the control; the slot is released when the binding fails.
    bool takeConfiguration(std::int16_t slot, bool isFile, const QString& path);
    void releaseConfiguration();
    void setTitle(const QString& title);
    void showBound(DeviceConfig& config);
    void closeRequested(QEvent& event);

    ShellContext& context_;
    WindowOpener& windows_;
    const int index_;
    const std::chrono::milliseconds readyToCloseLimit_;
    DeviceWindowMembers members_;
    QString windowKey_;
    bool isInitializing_ = false;
    // Its tools are only states until it has a toolbar.
    QSet<QString> pressedTools_;
    QSet<QString> disabledTools_;
    std::unique_ptr<iozelvark::IOZelvark> control_;
    std::unique_ptr<InterimEngine> engine_;
    plotter::PlotterWidget* plotter_ = nullptr;
    QMdiSubWindow* subWindow_ = nullptr;
    // Last: the non-zero handle the control's Open is given.
    std::unique_ptr<platform::WindowHandle> handle_;
};

}  // namespace shell

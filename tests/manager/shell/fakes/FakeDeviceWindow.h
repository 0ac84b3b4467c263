#pragma once

#include "manager/shell/ports/DeviceWindowPort.h"
#include "tests/manager/shell/fakes/ScriptedEngine.h"

#include <QSet>
#include <QStringList>

#include <functional>

class QMdiArea;
class QWidget;

namespace shelltest {

// A device window with a scripted binding: a plain widget in its own hidden MDI child, members
// and tools the test sets, a scripted control, and a log of what the shell asked of it. A
// binding runs duringOpen (as a binding that pumps) and answers openResult; 0 binds and shows.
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
    void Snapshot() override {}
    bool isToolPressed(const QString& key) const override { return pressedTools.contains(key); }
    bool isToolEnabled(const QString& key) const override { return !disabledTools.contains(key); }
    void setToolPressed(const QString& key, bool pressed) override;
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
    void setInfoLabel(const QString&, std::int32_t, std::int32_t) override {}
    bool startAlarms() override { return false; }
    bool unload() override;

    QString serial;
    QString alias;
    bool readyToClose = true;
    std::int32_t openResult = 0;
    std::function<void()> duringOpen;
    QSet<QString> pressedTools;
    QSet<QString> disabledTools;
    ScriptedEngine engine{calls_};

private:
    std::int32_t bind(std::int16_t indexPlot, const QString& key, bool isFile);

    shell::DeviceWindowMembers members_;
    QWidget* widget_;
    QMdiSubWindow* subWindow_;
};

}  // namespace shelltest

#pragma once

#include "manager/shell/DeviceWindowPort.h"

#include <QStringList>

#include <memory>

class QMdiArea;
class QWidget;

namespace shelltest {

// A device window without a binding: a plain widget in its own hidden MDI child, members the
// test sets, and a log of what the shell asked of it. Its control is made on first use.
class FakeDeviceWindow final : public shell::DeviceWindowPort {
public:
    FakeDeviceWindow(QMdiArea& area, int index, QStringList& calls);
    ~FakeDeviceWindow() override;

    shell::DeviceWindowMembers& members() override { return members_; }
    iozelvark::IOZelvark& control() override;
    QMdiSubWindow& subWindow() override { return *subWindow_; }
    QString getSerialNumber() const override { return serial; }
    QString getAlias() const override { return {}; }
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
    void redraw() override {}
    shell::FormGeometry geometryTwips() const override;
    std::int32_t openDevice(std::int16_t, const QString&, const QString&) override { return 0; }
    std::int32_t openFile(std::int16_t, const QString&) override { return 0; }
    void setInfoLabel(const QString&, std::int32_t, std::int32_t) override {}
    bool startAlarms() override { return false; }
    bool unload() override;

    QString serial;
    bool readyToClose = true;

private:
    int index_;
    QStringList& calls_;
    shell::DeviceWindowMembers members_;
    QWidget* widget_;
    QMdiSubWindow* subWindow_;
    std::unique_ptr<iozelvark::IOZelvark> control_;
};

}  // namespace shelltest

#pragma once

#include "manager/shell/windows/BindingGate.h"
#include "manager/shell/windows/WindowOpener.h"
#include "manager/shell/windows/WindowPlaceKeeper.h"
#include "platform/sync/ConditionWatch.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace shell {

struct DeviceConfig;
class DeviceWindowPort;
class ShellContext;

// Opens, closes and reopens the device windows: takes a free window and has it bind, stores a
// closing window's state into its configuration, and keeps the instrument's open mark in the
// program's device-list record in step with both. A close asked for inside another's wait (a
// scheduler step or a list update that arrives while a member waits for its instrument) is
// carried out once that wait has returned: the code waiting there may hold the window.
class WindowManager final : public WindowOpener {
public:
    explicit WindowManager(ShellContext& context) : context_(context), places_(context) {}

    std::int32_t openWindow(const QString& serialOrPath, bool isFile, bool showErrors) override;
    bool closeWindow(const QString& key, int unloadMode, bool isFile) override;
    int reopenLastWindows(bool countOnly) override;
    bool isBinding() const override { return gate_.isBinding(); }
    void whenNotBinding(QObject& receiver, std::function<void()> run) override
    {
        gate_.whenNotBinding(receiver, std::move(run));
    }

    // Sets or clears the open mark of the listed instrument and hands the record to the
    // bridge; an instrument not listed changes nothing.
    void setDeviceOpenFlag(const QString& serial, bool open);
    int findDeviceLinkIndex(const QString& serial) const;
    int findWindowBySerial(const QString& serial) const;
    // The serial as the device list keys the listed instrument; serial itself when not listed.
    QString listedSerial(const QString& serial) const;

private:
    struct PendingClose {
        QString key;
        int unloadMode;
        bool isFile;
    };

    std::int32_t bindFreeWindow(const QString& serialOrPath, bool isFile);
    int firstFreeWindow() const;
    void opened(const QString& serialOrPath, bool isFile);
    void showOpenError(std::int32_t result, const QString& serialOrPath, bool isFile);
    void showError(const QString& text);
    // An open's error stays until the operator closes it: a later open's note neither covers it
    // nor closes it.
    bool errorStillShown();
    void closeWaitingNote();
    int windowToClose(const QString& key, bool isFile) const;
    void closeOutsideWaits(PendingClose close);
    void closePending();
    void releaseFromDeviceList(DeviceWindowPort& window, const QString& serial, int unloadMode);
    void countClosed();
    // The active window's slot goes with the window.
    void forgetActiveWindow(int index);
    void storeConfiguration(DeviceWindowPort& window);
    // Another bound window showing the same record, or null.
    DeviceWindowPort* otherWindowOfRecord(DeviceWindowPort& window) const;
    void writeWindowState(DeviceWindowPort& window, DeviceConfig& config);
    bool isShownInAWindow(const QString& key) const;
    int reopenFrom(const DeviceConfig& config, bool countOnly);
    void notReopened(const DeviceConfig& config, std::int32_t row, const QString& serial);
    void storeClosed(DeviceConfig config);

    // The whole context: opening and closing a window reaches the bridge, settings, device
    // configurations, record, globals, log, messages, main window and neighbours.
    ShellContext& context_;
    BindingGate gate_;
    WindowPlaceKeeper places_;
    bool errorShown_ = false;
    std::vector<PendingClose> pendingCloses_;
    platform::ConditionWatch pendingWatch_;
};

}  // namespace shell

#pragma once

#include "manager/fleet/list/LinkServices.h"
#include "manager/shell/ports/DeviceListPort.h"

#include <QPointer>

#include <functional>

namespace platform {
class TimerHost;
}

namespace shell {
class ShellContext;
}

namespace fleet {

class FormLink;

// The shell's device list: the window "Link" and its refresh. The window is loaded, hidden, on
// first use (its refresh may come before start-up asks for it) and unloaded at program end; it
// lives in the main window's MDI area, so it also goes when that does.
class DeviceList final : public shell::DeviceListPort {
public:
    // context gives the program's context when asked; timers run the window's timers.
    DeviceList(std::function<shell::ShellContext&()> context, platform::TimerHost& timers);
    ~DeviceList() override;
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    void updateDeviceList(std::int32_t listed, std::int32_t open) override;
    std::int32_t getIndexFromLink(const QString& serial) const override;
    void setStatus(const QString& serial, std::int32_t code, const QString& text) override;
    void setSite(const QString& serial, const QString& site) override;
    void setAlias(const QString& serial, const QString& alias) override;
    void toDoBeep(std::int32_t row) override;
    void setStatusDelay(const QString& serial, std::int32_t code, std::int32_t delayMs) override;
    void selectSingleRow(std::int32_t row, bool open) override;
    void selectSingleRowFromSerial(const QString& serial, std::int32_t flags) override;
    void loadHidden() override;
    void showAndFocus() override;
    void hide() override;
    void unload() override;

    // The window, loaded when it is not.
    FormLink& form() const;
    FormLink* loadedForm() const;

private:
    LinkServices services() const;

    // The list is made before the context it is a neighbour of, so it asks for the context
    // when its window is first used and hands each part the services it uses.
    std::function<shell::ShellContext&()> context_;
    platform::TimerHost& timers_;
    mutable QPointer<FormLink> form_;
};

}  // namespace fleet

#pragma once

#include "manager/shell/ports/SetAlarmPort.h"

#include <QPointer>

#include <functional>

namespace shell {
class ShellContext;
}

namespace thresholds {

class FormSetAlarm;

// The shell's threshold window. Start-up loads it hidden once; afterwards it is only shown and
// hidden until the program unloads it. It lives in the main window's MDI area, so it also goes
// when that does.
class SetAlarmDialog final : public shell::SetAlarmPort {
public:
    // The dialog is made before the context it is a neighbour of, so it asks for the context
    // when it loads.
    explicit SetAlarmDialog(std::function<shell::ShellContext&()> context);
    ~SetAlarmDialog() override;
    SetAlarmDialog(const SetAlarmDialog&) = delete;
    SetAlarmDialog& operator=(const SetAlarmDialog&) = delete;

    void load() override;
    bool isLoaded() const override;
    bool isVisible() const override;
    void setIndex(std::int16_t indexPlot) override;
    void show() override;
    void setFocus() override;
    void setCommandSaveAllVisible(bool visible) override;
    void setTitle(const QString& title) override;
    void readSoglie(std::int16_t indexPlot, std::int32_t module) override;
    void readSoglieFromCombo() override;
    void updateForm() override;
    void hide() override;
    void redraw() override;
    void setEnabled(bool enabled) override;
    void unload() override;
    double getKLowGain() const override;

    // The window while it is loaded, else nothing.
    FormSetAlarm* form() const;

private:
    std::function<shell::ShellContext&()> context_;
    QPointer<FormSetAlarm> form_;
};

}  // namespace thresholds

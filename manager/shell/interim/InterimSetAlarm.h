/*
 * Keeps one flag that load sets, unload clears and isLoaded reports; the other commands do
 * nothing, and the remaining queries give fixed answers.
 */
#pragma once

#include "manager/shell/ports/SetAlarmPort.h"

namespace shell {

// Stands in for the threshold window until it exists; it remembers being loaded.
class InterimSetAlarm final : public SetAlarmPort {
public:
    void load() override { loaded_ = true; }
    bool isLoaded() const override { return loaded_; }
    // Stays false even after show, so callers find a window that can be loaded but is never on
    // screen.
    bool isVisible() const override { return false; }
    void setIndex(std::int16_t) override {}
    void show() override {}
    void setFocus() override {}
    void setCommandSaveAllVisible(bool) override {}
    void setTitle(const QString&) override {}
    void readSoglie(std::int16_t, std::int32_t) override {}
    void readSoglieFromCombo() override {}
    void updateForm() override {}
    void hide() override {}
    void redraw() override {}
    void setEnabled(bool) override {}
    void unload() override { loaded_ = false; }
    double getKLowGain() const override { return 39.0625; }

private:
    bool loaded_ = false;
};

}  // namespace shell

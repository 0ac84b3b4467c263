#pragma once

#include <QString>

#include <cstdint>

namespace shell {

// The threshold window.
class SetAlarmPort {
public:
    virtual ~SetAlarmPort() = default;

    // Loads it hidden.
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    virtual bool isVisible() const = 0;
    // The device window it serves, -1 for none; the window it served before lets go of it.
    virtual void setIndex(std::int16_t indexPlot) = 0;
    // Shown modeless; setFocus then gives it the focus.
    virtual void show() = 0;
    virtual void setFocus() = 0;
    // The button that saves the thresholds of every module.
    virtual void setCommandSaveAllVisible(bool visible) = 0;
    virtual void setTitle(const QString& title) = 0;
    // The thresholds of that window's instrument and module.
    virtual void readSoglie(std::int16_t indexPlot, std::int32_t module) = 0;
    // The thresholds of the module its combo selects.
    virtual void readSoglieFromCombo() = 0;
    virtual void updateForm() = 0;
    virtual void hide() = 0;
    virtual void redraw() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void unload() = 0;
    // The gain between the high- and low-gain channels' counts.
    virtual double getKLowGain() const = 0;
};

}  // namespace shell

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

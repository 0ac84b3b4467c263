/*
 * Copies a bound engine control's identity, site, alarm count and frequency into the plain record
 * that the configuration store takes.
 */
#include "manager/devicewindow/binding/ControlValues.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"

namespace devicewindow {

shell::DeviceControlValues controlValuesOf(WindowEnginePort& engine)
{
    shell::DeviceControlValues values;
    values.device = engine.device();
    values.serialNumber = engine.serialNumber();
    values.site = engine.site();
    values.alias = engine.alias();
    values.code = engine.code();
    values.group = engine.group();
    values.maxAlarms = engine.maxAlarms();
    // Both site numbers pass through 16 bits, so only values up to 32767 come through unchanged.
    values.siteNumber = static_cast<std::int16_t>(engine.siteNumber());
    values.siteNumberTotal = static_cast<std::int16_t>(engine.siteNumberTotal());
    values.frequency = engine.frequency();
    return values;
}

}  // namespace devicewindow

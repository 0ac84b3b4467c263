/*
 * Checks the velocity and then the acceleration scale through one helper, which leaves a usable
 * value alone and otherwise logs it and overwrites it in the caller's configuration.
 */
#include "manager/devicewindow/panes/ViewScales.h"

#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/log/LogSink.h"

#include <cmath>

namespace devicewindow {

namespace {

void repairScale(float& scale, float fallback, const char* name, shell::LogSink& log, const QString& key)
{
    // NaN and the infinities fail the first test, zero and negatives the second.
    if (std::isfinite(scale) && scale > 0)
        return;
    // Logged before the assignment, while scale still holds the rejected value.
    log.addLogLine(key + QStringLiteral("%1 %2 replaced by %3")
                             .arg(QString::fromLatin1(name))
                             .arg(static_cast<double>(scale))
                             .arg(static_cast<double>(fallback)));
    scale = fallback;
}

}  // namespace

void ViewScales::repair(shell::DeviceConfig& config, shell::LogSink& log, const QString& key)
{
    using shell::DeviceConfig;
    repairScale(config.block3.velocityPerDivision, DeviceConfig::kDefaultVelocityPerDivision, "velScale", log, key);
    repairScale(
        config.block3.accelerationPerDivision, DeviceConfig::kDefaultAccelerationPerDivision, "accScale", log, key);
}

}  // namespace devicewindow

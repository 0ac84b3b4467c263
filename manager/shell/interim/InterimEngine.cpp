/*
 * Forwards each call of the engine port to the IOZelvark control and returns its answer unchanged.
 * Nothing is cached or checked on the way, so two successive queries may differ when the control's
 * state changes between them.
 */
#include "manager/shell/interim/InterimEngine.h"

#include "iozelvark/IOZelvark.h"

namespace shell {

QString InterimEngine::serialNumber() const
{
    return control_.serialNumber();
}

bool InterimEngine::acquiring() const
{
    return control_.acquiring();
}

std::int32_t InterimEngine::statusLink() const
{
    return control_.statusLink();
}

bool InterimEngine::savingOnZelvark() const
{
    return control_.savingOnZelvark();
}

bool InterimEngine::transmittingToDisplay() const
{
    return control_.transmittingToDisplay();
}

std::int32_t InterimEngine::siteNumber() const
{
    return control_.siteNumber();
}

std::int32_t InterimEngine::siteNumberTotal() const
{
    return control_.siteNumberTotal();
}

// Not const, unlike duration() and the other value queries, so it cannot be called through a const
// engine.
std::int32_t InterimEngine::frequency()
{
    return control_.frequency();
}

std::int32_t InterimEngine::duration() const
{
    return control_.duration();
}

std::int32_t InterimEngine::aborting(std::int32_t type)
{
    return control_.aborting(type);
}

void InterimEngine::endPlotTraces()
{
    control_.endPlotTraces();
}

void InterimEngine::endPlotAlarm()
{
    control_.endPlotAlarm();
}

// readyToClose() is not consulted here; a caller that needs its answer must ask first.
bool InterimEngine::Close()
{
    return control_.Close();
}

bool InterimEngine::readyToClose() const
{
    return control_.readyToClose();
}

void InterimEngine::debug()
{
    control_.debug();
}

}  // namespace shell

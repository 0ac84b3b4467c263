#pragma once
// Command frames live in shared/ so that the bridge builds them without the engine.

#include "shared/DeviceCommand.h"

namespace iozelvark::protocol {

using shared::buildCommand;
using shared::DeviceCommand;
using shared::writeDigits;

}  // namespace iozelvark::protocol

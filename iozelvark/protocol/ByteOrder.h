#pragma once
// The instrument's byte orders live in shared/ so that the bridge uses them without the engine.

#include "shared/ByteOrder.h"

namespace iozelvark::protocol {

using shared::checkSum;
using shared::readU16Le;
using shared::readW32;
using shared::swapBytes32;
using shared::swapTextPairs;
using shared::swapWords32;
using shared::writeU16Le;
using shared::writeU32Be;
using shared::writeW32;

}  // namespace iozelvark::protocol

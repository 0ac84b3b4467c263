#pragma once

#include <cstdint>

namespace plotter {

// The exact class of a drawn object; lookups compare it so that a derived class never matches.
enum class ObjectKind : int32_t { Trace, TraceLabel, Label, CursorSimple, CursorSymmetric, Band };

}  // namespace plotter

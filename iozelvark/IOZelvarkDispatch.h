#pragma once

#include "iozelvark/EventTable.h"
#include "platform/dispatch/MemberTable.h"

namespace iozelvark {

class IOZelvark;

// The name late-bound callers see as the source of the control's dispatch errors.
inline constexpr const char* kDispatchSource = "IOZelvark";

// Every property and method of the control with its DISPID and types. Members whose behaviour
// is not built yet are listed without callables and answer "not implemented".
platform::dispatch::MemberTable buildMemberTable(IOZelvark& control);

// Every event of the control with its DISPID and parameters.
EventTable buildEventTable();

}  // namespace iozelvark

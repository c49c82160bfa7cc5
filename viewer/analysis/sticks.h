// Where the sticks of a device's gamepad mapping went: their paths, and how
// far each went towards each direction.
#pragma once

#include "analysis.h"

namespace input_report {

// Fills `use.stick_paths`, and `use.sticks` with those that moved where the
// mapping reads their whole range.
void trace_sticks(DeviceUse &use);

} // namespace input_report

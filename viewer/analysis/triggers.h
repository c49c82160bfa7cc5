// How far the triggers of a device's gamepad mapping were pulled, how often
// squeezed, and where they came back to.
#pragma once

#include "analysis.h"

namespace input_report {

// Fills `use.triggers` with those that were pulled.
void trace_triggers(DeviceUse &use);

} // namespace input_report

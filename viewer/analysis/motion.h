// How a device's axes behaved over time, beyond their ranges: silences while
// they moved that end in a jump (dropouts), and changes while they rested.
#pragma once

#include "analysis.h"

namespace input_report {

// Fills `use.dropouts`; a device without a measured update rate, or one
// usually slower than a working pad's, has none.
void find_dropouts(DeviceUse &use);

// Fills `use.resting_changes`.
void count_resting_changes(DeviceUse &use);

} // namespace input_report

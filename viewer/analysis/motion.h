// How a device's controls behaved over time, beyond their ranges: silences
// while its axes moved that end in a jump (dropouts) or where the motion went
// on to (hitches), changes while they rested, and presses no finger made.
#pragma once

#include "analysis.h"

namespace input_report {

// Fills `use.dropouts`; a device without a measured update rate, or one
// usually slower than a working pad's, has none.
void find_dropouts(DeviceUse &use);

// Fills `use.resting_changes`.
void count_resting_changes(DeviceUse &use);

// Fills `use.hitches`, and counts them into the update rate's motion and
// longest gaps; judged only where dropouts are.
void find_hitches(DeviceUse &use);

// Fills `use.ghost_presses`.
void find_ghost_presses(DeviceUse &use);

} // namespace input_report

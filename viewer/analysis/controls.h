// What each of a device's controls did: its buttons' presses, its hats'
// positions, its axes' ranges, which axes are digital, and which only
// flickered at rest and so are no input.
#pragma once

#include "analysis.h"

namespace input_report {

// Fills `use.buttons`.
void count_buttons(DeviceUse &use);

// Fills `use.hats` with those that changed.
void count_hats(DeviceUse &use);

// Fills `use.axes` with those a hand moved.
void count_axes(DeviceUse &use);

// Fills `use.digital_axes`, from the axes in `use.axes`.
void mark_digital_axes(DeviceUse &use);

// Leaves out of `use.axes` those whose resting changes are noise, and sets
// `use.sent_input`.
void leave_out_flicker(DeviceUse &use);

// Fills `use.opposite_hat_positions`.
void count_opposite_hat_positions(DeviceUse &use);

} // namespace input_report

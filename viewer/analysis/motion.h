// How a device's controls behaved over time, beyond their ranges: silences
// while its axes moved that end in a jump (dropouts) or where the motion went
// on to (hitches), changes while they rested, and presses no finger made.
#pragma once

#include "analysis.h"

namespace input_report {

// A silence this long, and this many of the device's usual gaps, is no
// update merely late: a quarter of a second is 15 frames of a 60 Hz game.
constexpr std::uint32_t silence_min_ms = 250;
constexpr std::uint32_t silence_gaps = 10;
// A quarter of an axis's range: more than a hand moves a stick between two
// updates of a working pad, 1 to 16 ms apart.
constexpr int dropout_jump = 16384;
// SDL's HIDAPI drivers read pads every 1 to 16 ms. A device usually further
// apart is read by a slow loop, a launcher's 30 Hz frame for one, and over
// such a gap a flick crosses half the range: a jump there proves nothing.
constexpr std::uint32_t judged_gap_max_ms = 16;
// An axis this far from rest is at the end of its travel, where a stick held
// still sends nothing.
constexpr int travel_end_margin = 1024;
constexpr int travel_end = 32767 - travel_end_margin;
// A hand's change of another control this close to an axis's means a hand
// is at the pad.
constexpr std::uint32_t quiet_ms = motion_gap_ms;
// A silence this long in continuous motion is no update merely late (four
// of the slowest working pad's 16 ms gaps); under silence_min_ms it is too
// short to be a dropout.
constexpr std::uint32_t hitch_min_ms = 60;
// The motion went on through a hitch when the axis that moved furthest
// across it moved from 1 / hitch_pace_ratio to hitch_pace_ratio times what
// its pace before would have carried it over the silence: a player who
// pauses comes back one step away, and one who flicks after a pause far
// further than the aim before it went.
constexpr long long hitch_pace_ratio = 2;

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

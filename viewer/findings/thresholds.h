// The thresholds of the findings' rules, apart from those of the analysis
// they read: each rule judges by them and its text (findings.cpp) is built
// from them, so the two never disagree.
#pragma once

#include <cstddef>
#include <cstdint>

namespace input_report::rules {

// The controls.

// A trigger pulled this far, in percent, at rest does not return.
constexpr int trigger_rest_limit = 10;
// A trigger's worn spring leaves it at 10 to 20 % after a release, the same
// place each time (within stop_spread_percent); a finger holding it between
// squeezes holds it further, and all over.
constexpr int release_rest_max = 25;
// A button bouncing this often is a worn switch, not one slip.
constexpr int bounces_for_finding = 2;
// A stick resting this far off centre, 10 % of its travel, is off: healthy
// sticks rest within about 5 % of it.
constexpr int off_centre_min = 3277;
// Presses no finger made this often are a fault, not one odd tap.
constexpr std::size_t ghost_presses_for_finding = 2;
// A trigger squeezed this often and stopping short every time is stopped
// by something, not by a light finger once.
constexpr int squeezes_for_finding = 3;
// A stop or wear holds a trigger back at the same place every time: the
// squeezes that count stop within this many percent of its travel of the
// furthest pull. A finger feathering a trigger stops all over its travel.
constexpr int stop_spread_percent = 10;
// Inputs of two devices this close together are one input seen twice: a
// remapping program's copy comes 1 to 10 ms after the pad's.
constexpr std::uint32_t mirror_ms = 15;
constexpr int mirror_min_presses = 5;
constexpr double mirror_share = 0.8;
// A remapping program's copy of a stick passes its own dead zone, which
// holds it at 0 inside and rescales it past: the copy of a stick or a
// trigger is within one rest zone of the pad's value, and only values past
// this many rest zones are sure to come through.
constexpr int mirror_counted_rest_zones = 2;

// The devices.

// Controls named as the ones that used the event limit.
constexpr std::size_t limit_users_named = 3;
// Updates this far apart while moving are slow: SDL's HIDAPI drivers read
// wired pads every 1 to 8 ms and Bluetooth ones every 8 to 16 ms.
constexpr std::uint32_t slow_gap_ms = 20;
// Axes moving this far between two updates, four steps of an 8-bit stick,
// moved fast enough for a device that reports often to report in between.
constexpr int slow_min_step = 1024;
// Every device this close in its gap is one program's loop reading them all.
constexpr std::uint32_t same_gap_ms = 2;
// Hitches this many times are a link that keeps losing updates, not one
// late report.
constexpr std::size_t hitches_for_finding = 5;

// The launcher's players.

// XInput shows at most this many controllers.
constexpr int xinput_slots = 4;
// A joystick with at least these is shaped like a gamepad: two sticks' worth
// of axes, a D-pad and the face, shoulder and menu buttons.
constexpr int gamepad_axes = 4;
constexpr int gamepad_hats = 1;
constexpr int gamepad_buttons = 10;
// A joystick with no axes, no hat and at most this many buttons is no game
// controller: a keyboard's or a receiver's extra HID interface, or a
// lighting controller, that SDL lists as a joystick. The simplest pads have
// a D-pad and four buttons.
constexpr int not_a_controller_buttons = 2;
// Words in the names of the keyboards' and mice's extra HID interfaces SDL
// lists as joysticks ("... System Control", "... Consumer Control"), which
// may also have axes: one resting at an end reads to a game as a stick held.
inline constexpr const char *not_a_controller_names[] = {"keyboard", "mouse", "system control",
                                                         "consumer control"};
// A pad's four stick axes rest at centre; a flight stick's throttle or a
// wheel's pedals rest at an end, so a joystick with fewer axes resting
// inside a stick's dead zone is shaped like something else.
constexpr int gamepad_centred_axes = 4;

} // namespace input_report::rules

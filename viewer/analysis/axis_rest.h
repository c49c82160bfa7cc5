// Where an axis rests as games see it: inside XInput's recommended dead
// zones for the sticks and its threshold for the triggers.
#pragma once

#include "sdl/gamepad_mapping.h"

#include <optional>

namespace input_report {

constexpr int left_stick_dead_zone = 7849;
constexpr int right_stick_dead_zone = 8689;

// The dead zone of a stick axis read over its whole range; nothing for
// other axes.
std::optional<int> stick_dead_zone(const SDL_GamepadBinding *binding);

// How far an axis is from rest, 0 to 32767: a trigger's pull, any other
// axis's distance from 0. `binding` is the axis's, or null.
int distance_from_rest(const SDL_GamepadBinding *binding, int value);

// How far a trigger is pulled, as trigger_pull gives it, after a reading
// that was `squeezed` out of its rest zone or not. SDL's 0 before it first
// reads a pad comes only before the pad's first reading: mid-squeeze, a 0
// is the middle of a trigger read over an axis's whole range.
int squeezed_pull(const SDL_GamepadBinding &binding, int value, bool squeezed, int full);

// The distance from rest within which an axis rests: its stick's dead zone,
// the trigger threshold, or for any other axis the left stick's dead zone.
int rest_zone(const SDL_GamepadBinding *binding);

} // namespace input_report

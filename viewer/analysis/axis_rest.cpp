/*
 * Turns a raw axis reading into a distance from rest and gives the limit it is compared with; a
 * null or unrecognised binding falls back to plain magnitude and the left stick's dead zone.
 */
#include "axis_rest.h"

#include <algorithm>
#include <cstdlib>

namespace input_report {

std::optional<int> stick_dead_zone(const SDL_GamepadBinding *binding)
{
    // An inverted axis, with its minimum at 32767, passes as a normal one does; a half axis
    // starting at 0 does not.
    if (!binding || std::abs(binding->input.axis.axis_min) < 32767) {
        return std::nullopt;
    }
    switch (binding->output.axis.axis) {
    case SDL_GAMEPAD_AXIS_LEFTX:
    case SDL_GAMEPAD_AXIS_LEFTY:
        return left_stick_dead_zone;
    case SDL_GAMEPAD_AXIS_RIGHTX:
    case SDL_GAMEPAD_AXIS_RIGHTY:
        return right_stick_dead_zone;
    default:
        return std::nullopt;
    }
}

int distance_from_rest(const SDL_GamepadBinding *binding, int value)
{
    if (is_trigger(binding)) {
        return trigger_pull(*binding, value, 32767);
    }
    // -32768 has a magnitude of 32768, one past the scale's top.
    return std::min(std::abs(value), 32767);
}

int squeezed_pull(const SDL_GamepadBinding &binding, int value, bool squeezed, int full)
{
    return squeezed ? trigger_travel(binding, value, full) : trigger_pull(binding, value, full);
}

int rest_zone(const SDL_GamepadBinding *binding)
{
    if (is_trigger(binding)) {
        return trigger_threshold;
    }
    return stick_dead_zone(binding).value_or(left_stick_dead_zone);
}

} // namespace input_report

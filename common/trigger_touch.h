// When a trigger counts as touched: one rule for the console's closing lines
// and the viewer's "never touched", so that the two never disagree about the
// same recording.
#pragma once

#include <SDL3/SDL_gamepad.h>

#include <algorithm>

namespace input_report {

// XInput's trigger threshold, 30 of 255, on SDL's scale of 0 to 32767: a
// game sees a trigger pulled less than this as at rest.
constexpr int trigger_threshold = 30 * 32767 / 255;

// A trigger rests at the low end of its input, or at 0 where SDL had not
// read the device yet: a pad whose first report comes after it is opened
// reads 0 until then, which a trigger bound to an axis's whole range shows
// half pulled.
inline bool trigger_at_rest(const SDL_GamepadBinding &binding, int value)
{
    return value == 0 || value == binding.input.axis.axis_min;
}

// Where a reading lies along a trigger's input, from 0 at its low end to
// `full` at its high end, in whole steps (integer arithmetic: the same on
// every platform). `binding` is the trigger's, from a raw axis; `value`
// that axis's reading.
inline int trigger_travel(const SDL_GamepadBinding &binding, int value, int full)
{
    const long long low = binding.input.axis.axis_min;
    const long long span = binding.input.axis.axis_max - low;
    return span ? static_cast<int>(
                      std::clamp((value - low) * full / span, 0LL, static_cast<long long>(full)))
                : 0;
}

// How far a trigger is pulled, from 0 at rest to `full` pulled all the way.
inline int trigger_pull(const SDL_GamepadBinding &binding, int value, int full)
{
    return trigger_at_rest(binding, value) ? 0 : trigger_travel(binding, value, full);
}

// Touched: pulled out of its rest zone, past the threshold.
inline bool trigger_touched(const SDL_GamepadBinding &binding, int value)
{
    return trigger_pull(binding, value, 32767) > trigger_threshold;
}

} // namespace input_report

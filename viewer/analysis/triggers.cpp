/*
 * Replays each pulled trigger's raw axis, the start value first and then the events in order, into
 * its furthest pull, the peak of each squeeze and the least pull after each release. Two states
 * follow the same values: `out` splits them into squeezes, `released` into releases. The end
 * snapshot feeds only the second. Results are appended to use.triggers, so a second call would add
 * them again.
 */
#include "triggers.h"
#include "axis_rest.h"

#include <algorithm>
#include <optional>

namespace input_report {

// How far each trigger that was pulled went, and how often it was squeezed
// out of its rest zone.
void trace_triggers(DeviceUse &use)
{
    for (const SDL_GamepadAxis element :
         {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER}) {
        const SDL_GamepadBinding *binding = element_binding(use.bindings, element);
        if (!binding || !use.axes.contains(binding->input.axis.axis)) {
            continue;
        }
        TriggerReach trigger;
        trigger.element = element;
        trigger.raw = binding->input.axis.axis;
        bool out = false;            // of its rest zone
        std::optional<int> released; // the least pull since the last release
        // A rest is recorded once the next pull reaches release_from_percent: with that limit
        // between 15 and 80, pulls of 80, 12, 15 and 90 record 12. Values before the first such
        // pull record nothing.
        const auto rest_after_release = [&](int percent) {
            if (percent >= release_from_percent) {
                if (released && *released < release_from_percent) {
                    trigger.release_rests.push_back(*released);
                }
                released = percent;
            } else if (released) {
                released = std::min(*released, percent);
            }
        };
        const auto pulled_to = [&](int value) {
            const int percent = squeezed_pull(*binding, value, out, 100);
            trigger.furthest_percent = std::max(trigger.furthest_percent, percent);
            rest_after_release(percent);
            const bool now = squeezed_pull(*binding, value, out, 32767) > trigger_threshold;
            // `out` still describes the previous value here. It turns true only after a peak was
            // pushed, so back() below has an element.
            if (now && !out) {
                trigger.squeeze_peaks.push_back(percent);
            } else if (now) {
                trigger.squeeze_peaks.back() = std::max(trigger.squeeze_peaks.back(), percent);
            }
            out = now;
        };
        pulled_to(value_at_start(use, Control::axis, trigger.raw).value_or(0));
        for (const Event *event : use.events) {
            if (event->control == Control::axis && static_cast<int>(event->index) == trigger.raw) {
                pulled_to(event->value);
            }
        }
        const std::vector<int> *end =
            use.at_end ? &use.at_end->controls(Control::axis).values : nullptr;
        if (end && static_cast<std::size_t>(trigger.raw) < end->size()) {
            rest_after_release(
                squeezed_pull(*binding, (*end)[static_cast<std::size_t>(trigger.raw)], out, 100));
            // Records the last release, which no later pull closed. If the end value itself
            // reached the limit, the call above recorded the rest and reset `released`, so nothing
            // is added twice.
            if (released && *released < release_from_percent) {
                trigger.release_rests.push_back(*released);
            }
        }
        use.triggers.push_back(trigger);
    }
}

const char *trigger_name(const TriggerReach &trigger)
{
    return trigger.element == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ? "left trigger" : "right trigger";
}

} // namespace input_report

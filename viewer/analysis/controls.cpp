#include "controls.h"
#include "axis_rest.h"

#include <algorithm>
#include <map>
#include <set>

namespace input_report {

void count_buttons(DeviceUse &use)
{
    std::map<int, std::optional<std::uint32_t>> last_change;
    for (const Event *event : use.events) {
        if (event->control != Control::button) {
            continue;
        }
        const int index = static_cast<int>(event->index);
        ButtonUse &button = use.buttons[index];
        std::optional<std::uint32_t> &since = last_change[index];
        if (since && event->elapsed_ms - *since < bounce_ms) {
            ++button.bounces;
        }
        since = event->elapsed_ms;
        if (event->value) {
            ++button.presses;
            button.first_press_ms = button.first_press_ms.value_or(event->elapsed_ms);
        } else {
            ++button.releases;
            button.first_release_ms = button.first_release_ms.value_or(event->elapsed_ms);
        }
        button.held_at_end = event->value != 0;
    }
    for (auto &[index, button] : use.buttons) {
        button.held_at_start = value_at_start(use, Control::button, index).value_or(0) != 0;
    }
}

// A hat held off centre at the start and moved during the recording was
// used there, as a button held at the start and released was.
void count_hats(DeviceUse &use)
{
    for (const Event *event : use.events) {
        if (event->control != Control::hat) {
            continue;
        }
        const int index = static_cast<int>(event->index);
        const auto [found, first] = use.hats.try_emplace(index);
        HatUse &hat = found->second;
        if (first) {
            hat.held_at_start = value_at_start(use, Control::hat, index).value_or(SDL_HAT_CENTERED);
            if (hat.held_at_start != SDL_HAT_CENTERED) {
                hat.positions.insert(hat.held_at_start);
            }
        }
        if (event->value != SDL_HAT_CENTERED) {
            hat.positions.insert(event->value);
        }
        if (hat.held_at_start != SDL_HAT_CENTERED && !hat.first_release_ms &&
            (event->value & hat.held_at_start) == 0) {
            hat.first_release_ms = event->elapsed_ms;
        }
    }
}

void count_axes(DeviceUse &use)
{
    std::map<int, bool> moved; // axis -> a value out of a trigger's rest zone
    for (const Event *event : use.events) {
        const int index = static_cast<int>(event->index);
        if (event->control == Control::axis) {
            const SDL_GamepadBinding *binding = axis_binding(use.bindings, index);
            const auto touched = [binding](int value) {
                return !is_trigger(binding) || trigger_touched(*binding, value);
            };
            const auto [axis, first] =
                use.axes.try_emplace(index, AxisUse{event->value, event->value});
            // The first change moves the axis from where the start snapshot
            // had it: a trigger pulled at the start and released was used,
            // and a stick brought back from off centre covered that way. An
            // axis at rest there adds nothing, nor does 0, which is all a
            // snapshot taken before SDL first read the device holds.
            const std::optional<int> start = value_at_start(use, Control::axis, index);
            if (first && start && *start != 0 &&
                distance_from_rest(binding, *start) > rest_zone(binding)) {
                axis->second.min = std::min(axis->second.min, *start);
                axis->second.max = std::max(axis->second.max, *start);
                moved[index] = touched(*start);
            }
            axis->second.min = std::min(axis->second.min, event->value);
            axis->second.max = std::max(axis->second.max, event->value);
            moved[index] = moved[index] || touched(event->value);
        }
    }
    std::erase_if(use.axes, [&moved](const auto &axis) { return !moved[axis.first]; });
}

// An arcade stick, or a D-pad read as a stick, reports only the two ends of
// its axes and one centre: how often it changes is the player's pace, and
// its reach and steps say nothing of wear or lag. Its centre is whatever
// its device reads at rest, inside the rest zone: -129 for one that reports
// 8 bits, 127 of 0 to 255.
void mark_digital_axes(DeviceUse &use)
{
    std::map<int, int> centre; // of each axis, once it left its ends
    std::set<int> at_an_end;
    std::set<int> analogue;
    const auto read = [&](int axis, int value) {
        if (value == SDL_JOYSTICK_AXIS_MIN || value == SDL_JOYSTICK_AXIS_MAX) {
            at_an_end.insert(axis);
            return;
        }
        const SDL_GamepadBinding *binding = axis_binding(use.bindings, axis);
        if (centre.try_emplace(axis, value).first->second != value ||
            distance_from_rest(binding, value) > rest_zone(binding)) {
            analogue.insert(axis);
        }
    };
    for (const auto &[axis, range] : use.axes) {
        // A start snapshot taken before SDL first read the device reads 0.
        const std::optional<int> start = value_at_start(use, Control::axis, axis);
        if (start && *start != 0) {
            read(axis, *start);
        }
    }
    for (const Event *event : use.events) {
        if (event->control == Control::axis) {
            read(static_cast<int>(event->index), event->value);
        }
    }
    for (const auto &[axis, range] : use.axes) {
        if (at_an_end.contains(axis) && !analogue.contains(axis)) {
            use.digital_axes.insert(axis);
        }
    }
}

// An axis that only flickered inside its rest zone, as noise, was moved by
// no hand: it is not input.
void leave_out_flicker(DeviceUse &use)
{
    std::set<int> out_of_rest;
    for (const Event *event : use.events) {
        const int index = static_cast<int>(event->index);
        const SDL_GamepadBinding *binding = axis_binding(use.bindings, index);
        if (event->control == Control::axis &&
            distance_from_rest(binding, event->value) > rest_zone(binding)) {
            out_of_rest.insert(index);
        }
    }
    for (const auto &[axis, changes] : use.resting_changes) {
        if (!out_of_rest.contains(axis) &&
            noisy(changes, is_trigger(axis_binding(use.bindings, axis)))) {
            use.axes.erase(axis);
        }
    }
    use.sent_input = !use.axes.empty() ||
                     std::any_of(use.events.begin(), use.events.end(), [](const Event *event) {
                         return event->control != Control::axis;
                     });
}

void count_opposite_hat_positions(DeviceUse &use)
{
    if (use.listed_at_start()) {
        const std::vector<int> &hats = use.device.controls(Control::hat).values;
        for (std::size_t h = 0; h < hats.size(); ++h) {
            if (opposite_directions(hats[h])) {
                ++use.opposite_hat_positions[static_cast<int>(h)][hats[h]];
            }
        }
    }
    for (const Event *event : use.events) {
        if (event->control == Control::hat && opposite_directions(event->value)) {
            ++use.opposite_hat_positions[static_cast<int>(event->index)][event->value];
        }
    }
}

} // namespace input_report

// The findings about a device's controls: buttons that stick or bounce,
// triggers and sticks that do not come back to rest or change on their own,
// sticks short of their travel, hats reporting opposite directions, presses
// repeated by a second device.

#include "analysis/axis_rest.h"
#include "analysis/motion.h"
#include "rule_helpers.h"
#include "rules.h"
#include "text.h"

#include "plural.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace input_report::rules {
namespace {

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

// 80 for a share of 0.8.
int percent(double share)
{
    return static_cast<int>(std::lround(share * 100));
}

// 10 for 3277: a distance from centre in percent of a stick's travel.
int percent_of_travel(int distance)
{
    return distance * 100 / SDL_JOYSTICK_AXIS_MAX;
}

// How far a trigger is pulled, in percent.
int pulled(const SDL_GamepadBinding &binding, int value)
{
    return trigger_pull(binding, value, 100);
}

// " at the start", or when and from what SDL's first update took over.
std::string from_start(const AxisValues &axis, const std::string &snapshot)
{
    // The caller formats `snapshot`, so a trigger's value can carry its % sign while a stick's
    // stays a raw number.
    return axis.first_update_ms
               ? " from SDL's first update at " + std::to_string(*axis.first_update_ms) +
                     " ms (the start snapshot, before it, read " + snapshot + ")"
               : " at the start";
}

// Calls `check(a, binding)` for each axis of a device in both snapshots.
template <typename Check> void for_each_resting_axis(const DeviceUse &use, Check check)
{
    // The loop condition does the filtering: for a device lacking a snapshot it is false at 0 and
    // `check` does not run at all; otherwise the loop ends with the shorter list. The binding
    // passed on can be null, so `check` has to test it before use.
    for (int a = 0; in_both_snapshots(use, a); ++a) {
        check(a, axis_binding(use.bindings, a));
    }
}

// An input a game reads from a device with a gamepad mapping: a press of a
// button element (a D-pad direction too, from a hat or a button), or a
// stick or trigger element out of its rest zone.
struct Input {
    std::uint32_t at_ms = 0;
    int element = 0; // a SDL_GamepadButton, or axis_elements plus a SDL_GamepadAxis
    int value = 0;   // the element's value, for an axis
    int rest_zone = 0;
    // Far enough from rest that a remapping program's copy has it too.
    bool counted = true;
};

constexpr int axis_elements = SDL_GAMEPAD_BUTTON_COUNT;

// The inputs of a mapped device, in time order.
std::vector<Input> gamepad_inputs(const DeviceUse &use)
{
    std::vector<Input> inputs;
    std::map<int, int> hats; // each hat's last position
    for (const Event *event : use.events) {
        const int index = static_cast<int>(event->index);
        if (event->control == Control::axis) {
            const SDL_GamepadBinding *binding = axis_binding(use.bindings, index);
            const int zone = rest_zone(binding);
            const int distance = distance_from_rest(binding, event->value);
            if (binding && distance > zone) {
                inputs.push_back({event->elapsed_ms, axis_elements + binding->output.axis.axis,
                                  gamepad_axis_value(*binding, event->value), zone,
                                  distance > mirror_counted_rest_zones * zone});
            }
            continue;
        }
        const int before =
            event->control == Control::hat
                ? hats.try_emplace(index, value_at_start(use, Control::hat, index).value_or(0))
                      .first->second
                : 0;
        for (const SDL_GamepadBinding *binding : bindings_reading(use, event->control, index)) {
            if (binding->output_type != SDL_GAMEPAD_BINDTYPE_BUTTON) {
                continue;
            }
            const bool pressed = event->control == Control::hat
                                     ? (event->value & binding->input.hat.hat_mask) &&
                                           !(before & binding->input.hat.hat_mask)
                                     : event->value != 0;
            if (pressed) {
                inputs.push_back({event->elapsed_ms, binding->output.button});
            }
        }
        if (event->control == Control::hat) {
            hats[index] = event->value;
        }
    }
    return inputs;
}

std::size_t counted_inputs(const std::vector<Input> &inputs)
{
    return static_cast<std::size_t>(std::count_if(
        inputs.begin(), inputs.end(), [](const Input &input) { return input.counted; }));
}

// How many of one device's inputs another device repeats.
struct Copies {
    std::size_t counted = 0;
    std::size_t copied = 0;
    long long other_after_ms = 0; // summed over the copies: how much later the other sent them
    std::string elements;         // "presses, stick moves": what was compared
};

// Whether `copy` is the same input as `input`: the same element, and for
// an axis the same side, within one rest zone.
bool same_input(const Input &input, const Input &copy)
{
    return input.element == copy.element &&
           (input.element < axis_elements ||
            ((input.value > 0) == (copy.value > 0) &&
             std::abs(input.value - copy.value) <= input.rest_zone));
}

// A device's inputs by element, each element's in time order.
using ByElement = std::map<int, std::vector<Input>>;

ByElement by_element(const std::vector<Input> &inputs)
{
    ByElement elements;
    for (const Input &input : inputs) {
        elements[input.element].push_back(input);
    }
    return elements;
}

Copies copies(const std::vector<Input> &of, const ByElement &in)
{
    static const std::vector<Input> none;
    Copies found;
    bool pressed = false;
    bool moved = false;
    for (const Input &input : of) {
        if (!input.counted) {
            continue;
        }
        ++found.counted;
        (input.element < axis_elements ? pressed : moved) = true;
        const auto element = in.find(input.element);
        const std::vector<Input> &same = element == in.end() ? none : element->second;
        const auto from = std::lower_bound(
            same.begin(), same.end(), input.at_ms >= mirror_ms ? input.at_ms - mirror_ms : 0,
            [](const Input &each, std::uint32_t at) { return each.at_ms < at; });
        // A pad reports at most once a millisecond, an element's change at
        // most once a report: more of them within the window are no copy's.
        constexpr std::ptrdiff_t most = 2 * std::ptrdiff_t{mirror_ms} + 1;
        const auto last = same.end() - from > most ? from + most : same.end();
        const auto copy = std::find_if(from, last, [&](const Input &each) {
            return each.at_ms <= input.at_ms + mirror_ms && same_input(input, each);
        });
        if (copy != last) {
            ++found.copied;
            found.other_after_ms += static_cast<long long>(copy->at_ms) - input.at_ms;
        }
    }
    found.elements = pressed && moved ? "presses and moves"
                     : pressed        ? "presses"
                                      : "stick and trigger moves";
    return found;
}

// How many of `of`'s presses have a press of `in` within mirror_ms.
std::size_t copied_presses(const std::vector<std::uint32_t> &of,
                           const std::vector<std::uint32_t> &in)
{
    std::size_t count = 0;
    for (std::uint32_t at : of) {
        const auto near =
            std::lower_bound(in.begin(), in.end(), at >= mirror_ms ? at - mirror_ms : 0);
        count += near != in.end() && *near <= at + mirror_ms;
    }
    return count;
}

// A D-pad direction that stays pressed, as a worn membrane or rocker
// holds one until another is pressed: a hat off centre at both snapshots
// and never centred between, or pushed once in the first half of the
// window and never centred again to the end.
void stuck_hats(const Report &report, const Analysis &analysis, std::size_t d, Found &found)
{
    const DeviceUse &use = analysis.devices[d];
    const std::vector<int> &end = use.at_end->controls(Control::hat).values;
    for (int h = 0; h < static_cast<int>(end.size()); ++h) {
        const std::vector<std::size_t> &changes = changes_of(use, Control::hat, h);
        const bool centred = std::any_of(changes.begin(), changes.end(), [&](std::size_t e) {
            return use.events[e]->value == SDL_HAT_CENTERED;
        });
        const int start = value_at_start(use, Control::hat, h).value_or(SDL_HAT_CENTERED);
        if (end[h] == SDL_HAT_CENTERED || centred) {
            continue;
        }
        const std::string hat =
            device_named(analysis, d) + ": " + control_label(use, Control::hat, h);
        if (use.listed_at_start() && start != SDL_HAT_CENTERED) {
            found.add(d,
                      hat + " was held " + hat_position(start) + " at the start and " +
                          hat_position(end[h]) +
                          " at the end, and never came back to centre: possibly stuck.",
                      ControlRef{Control::hat, h});
        } else if (use.listed_at_start() && !changes.empty() &&
                   use.events[changes.front()]->elapsed_ms <= report.duration_ms / 2) {
            found.add(d,
                      hat + " was pushed " + hat_position(use.events[changes.front()]->value) +
                          " at " + std::to_string(use.events[changes.front()]->elapsed_ms) +
                          " ms and never came back to centre to the end, " + hat_position(end[h]) +
                          " there: possibly stuck.",
                      ControlRef{Control::hat, h});
        }
    }
}

void stuck_button(const Report &report, const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        if (!use.listed()) {
            continue;
        }
        const std::vector<int> &start = use.device.controls(Control::button).values;
        const std::vector<int> *end =
            use.at_end ? &use.at_end->controls(Control::button).values : nullptr;
        const auto held_at_end = [&](int b) {
            return end && b < static_cast<int>(end->size()) && (*end)[b] != 0;
        };
        for (int b = 0; b < static_cast<int>(start.size()); ++b) {
            const auto button_found = use.buttons.find(b);
            const ButtonUse *button =
                button_found == use.buttons.end() ? nullptr : &button_found->second;
            const bool at_start = use.listed_at_start() && start[b] != 0;
            if (at_start && held_at_end(b) && (!button || button->releases == 0)) {
                found.add(d,
                          device_named(analysis, d) + ": " +
                              control_label(use, Control::button, b) +
                              " was held at both snapshots and never released: possibly stuck.",
                          ControlRef{Control::button, b});
            } else if (!at_start && button && button->presses == 1 && button->releases == 0 &&
                       held_at_end(b) && *button->first_press_ms <= report.duration_ms / 2) {
                found.add(d,
                          device_named(analysis, d) + ": " +
                              control_label(use, Control::button, b) + " was pressed at " +
                              std::to_string(*button->first_press_ms) +
                              " ms and held to the end without a release: possibly stuck.",
                          ControlRef{Control::button, b});
            }
        }
        if (use.at_end) {
            stuck_hats(report, analysis, d, found);
        }
    }
}

// A trigger held at both snapshots and every change between, or one
// released again and again that comes back to the same place short of rest
// each time, a game seeing it held.
void trigger_not_returning(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        std::set<int> held_throughout;
        for_each_resting_axis(use, [&](int a, const SDL_GamepadBinding *binding) {
            if (!is_trigger(binding)) {
                return;
            }
            const auto held = [&](int value) {
                return pulled(*binding, value) >= trigger_rest_limit;
            };
            const AxisValues axis = axis_values(use, a, held);
            if (std::all_of(axis.values.begin(), axis.values.end(), held)) {
                found.add(d,
                          device_named(analysis, d) + ": " + control_label(use, Control::axis, a) +
                              " rested " + std::to_string(pulled(*binding, axis.values.front())) +
                              " % pulled" +
                              from_start(axis, std::to_string(pulled(
                                                   *binding,
                                                   use.device.controls(Control::axis).values[a])) +
                                                   " %") +
                              " and " + std::to_string(pulled(*binding, axis.values.back())) +
                              " % at the end, and was never released: the trigger does not "
                              "return.",
                          ControlRef{Control::axis, a});
                held_throughout.insert(a);
            }
        });
        for (const TriggerReach &trigger : use.triggers) {
            const std::vector<int> &rests = trigger.release_rests;
            const auto [least, most] = std::minmax_element(rests.begin(), rests.end());
            if (!use.at_end || held_throughout.contains(trigger.raw) ||
                rests.size() < static_cast<std::size_t>(squeezes_for_finding) ||
                *least < trigger_rest_limit || *most > release_rest_max ||
                *most - *least > stop_spread_percent) {
                continue;
            }
            found.add(d,
                      device_named(analysis, d) + ": " +
                          control_label(use, Control::axis, trigger.raw) + " came back only to " +
                          (*least == *most
                               ? std::to_string(*least)
                               : std::to_string(*least) + " to " + std::to_string(*most)) +
                          " % pulled after each of its " + std::to_string(rests.size()) +
                          " releases, and stayed there at the end: a game sees it "
                          "held, and the trigger does not return.",
                      ControlRef{Control::axis, trigger.raw});
        }
    }
}

void stick_drift(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        for_each_resting_axis(use, [&](int a, const SDL_GamepadBinding *binding) {
            const std::optional<int> dead_zone = stick_dead_zone(binding);
            if (!dead_zone) {
                return;
            }
            if (const std::optional<AxisValues> axis = drift(use, a, *dead_zone)) {
                found.add(d,
                          device_named(analysis, d) + ": " + control_label(use, Control::axis, a) +
                              " rested at " + std::to_string(axis->values.front()) +
                              from_start(*axis, std::to_string(
                                                    use.device.controls(Control::axis).values[a])) +
                              " and " + std::to_string(axis->values.back()) +
                              " at the end, and never came back within the dead zone of " +
                              std::to_string(*dead_zone) + ": possible stick drift.",
                          ControlRef{Control::axis, a});
            }
        });
    }
}

// A stick that went to its full travel elsewhere but, pushed towards one
// direction, stops well short of it.
void stick_reach(const Analysis &analysis, Found &found)
{
    constexpr StickDirection directions[] = {StickDirection::left, StickDirection::right,
                                             StickDirection::up, StickDirection::down};
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        for (const StickReach &stick : use.sticks) {
            if (stick.digital) {
                continue;
            }
            const bool left = stick.x_axis == SDL_GAMEPAD_AXIS_LEFTX;
            const int dead_zone = left ? left_stick_dead_zone : right_stick_dead_zone;
            std::optional<StickDirection> short_of;
            std::string others;
            int full = 0;
            for (StickDirection direction : directions) {
                const int reach = stick.reach(direction);
                const int furthest = stick.furthest[static_cast<std::size_t>(direction)];
                if (reach >= full_reach_percent) {
                    ++full;
                } else if (reach < short_reach_percent && furthest > dead_zone &&
                           stick.came_back[static_cast<std::size_t>(direction)]) {
                    short_of = direction;
                }
            }
            if (full != 3 || !short_of) {
                continue;
            }
            for (StickDirection direction : directions) {
                if (direction != *short_of) {
                    others += std::string(others.empty() ? "" : ", ") +
                              std::to_string(stick.reach(direction)) + " % " +
                              direction_name(direction);
                }
            }
            const bool across =
                *short_of == StickDirection::left || *short_of == StickDirection::right;
            found.add(d,
                      device_named(analysis, d) + ": the " + (left ? "left" : "right") +
                          " stick reaches only " + std::to_string(stick.reach(*short_of)) +
                          " % of its travel " + (across ? "to the " : "") +
                          direction_name(*short_of) + " (" + others + "): worn or obstructed.",
                      ControlRef{Control::axis, across ? stick.x_raw : stick.y_raw});
        }
    }
}

// A trigger that stops well short, at the same place, every time it is
// squeezed, while the other trigger of the pad reaches its full travel: the
// player's finger can pull both, so one is held back.
void trigger_short(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        for (const TriggerReach &trigger : use.triggers) {
            const auto other = std::find_if(
                use.triggers.begin(), use.triggers.end(),
                [&](const TriggerReach &each) { return each.element != trigger.element; });
            const auto stopped = std::count_if(
                trigger.squeeze_peaks.begin(), trigger.squeeze_peaks.end(),
                [&](int peak) { return peak >= trigger.furthest_percent - stop_spread_percent; });
            if (stopped < squeezes_for_finding || trigger.furthest_percent >= short_reach_percent ||
                other == use.triggers.end() || other->furthest_percent < full_reach_percent) {
                continue;
            }
            found.add(d,
                      device_named(analysis, d) + ": the " + trigger_name(trigger) +
                          " was squeezed " + std::to_string(trigger.squeezes()) +
                          " times and never went past " + std::to_string(trigger.furthest_percent) +
                          " % of its travel, while the " + trigger_name(*other) + " reached " +
                          std::to_string(other->furthest_percent) +
                          " %: worn, or a trigger stop engaged.",
                      ControlRef{Control::axis, trigger.raw});
        }
    }
}

void opposite_directions(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        for (const auto &[h, positions] : use.opposite_hat_positions) {
            std::string list;
            for (const auto &[position, times] : positions) {
                list += (list.empty() ? "" : ", ") + hat_position(position) + " " +
                        (times == 1 ? "once" : std::to_string(times) + " times");
            }
            found.add(d,
                      device_named(analysis, d) + ": " + control_label(use, Control::hat, h) +
                          " reported opposite directions at once: " + list +
                          ". A worn D-pad rocker or a driver fault.",
                      ControlRef{Control::hat, h});
        }
    }
}

void bouncing_button(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        if (!use.listed()) {
            continue;
        }
        for (const auto &[b, button] : use.buttons) {
            if (button.bounces >= bounces_for_finding) {
                found.add(
                    d,
                    device_named(analysis, d) + ": " + control_label(use, Control::button, b) +
                        " bounced: " + plural(button.bounces, "press or gap", "presses or gaps") +
                        " between presses under " + std::to_string(bounce_ms) +
                        " ms, too quick for a finger: a worn or dirty switch.",
                    ControlRef{Control::button, b});
            }
        }
    }
}

void ghost_press(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        for (const auto &[b, presses] : use.ghost_presses) {
            if (presses.size() < ghost_presses_for_finding) {
                continue;
            }
            std::string list;
            for (const GhostPress &press : presses) {
                list += (list.empty() ? "" : ", ") + std::to_string(press.held_ms) + " ms at " +
                        std::to_string(press.at_ms) + " ms";
            }
            found.add(d,
                      device_named(analysis, d) + ": " + control_label(use, Control::button, b) +
                          " registered " + plural(presses.size(), "press", "presses") +
                          " shorter than a finger makes, while nothing else on the device moved (" +
                          list + "; a finger holds a button longer than " +
                          std::to_string(ghost_press_max_ms) +
                          " ms): an electrical fault or a worn contact.",
                      ControlRef{Control::button, b});
        }
    }
}

// Two devices of which one repeats the other's input: `copy` the later,
// `what` how much of it and how soon, in words; of presses only where the
// two have no gamepad mapping to compare by.
struct Mirror {
    std::size_t copy;
    std::size_t original;
    std::string what;
    bool presses_only = false;
};

// A remapping program's virtual controller repeats everything the physical
// one sends: presses, the D-pad, the sticks and the triggers. Where both
// devices have a gamepad mapping, their inputs are compared element by
// element, as a game reads them: the copy may have another layout (a
// DualSense's D-pad is four buttons, an Xbox pad's a hat), and two players
// in co-op, whose events share a launcher's frames, press and push elements
// of their own. Without a mapping, only presses are compared, any with any.
std::vector<Mirror> mirrors(const Analysis &analysis)
{
    std::vector<std::vector<Input>> inputs(analysis.devices.size());
    std::vector<ByElement> elements(analysis.devices.size());
    std::vector<std::vector<std::uint32_t>> presses(analysis.devices.size());
    // Only devices with enough inputs are compared, pair by pair: the event
    // limit keeps them few however many devices a report lists.
    std::vector<std::size_t> compared;
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        for (const Event *event : use.events) {
            if (event->control == Control::button && event->value) {
                presses[d].push_back(event->elapsed_ms);
            }
        }
        if (use.device.mapped) {
            inputs[d] = gamepad_inputs(use);
            elements[d] = by_element(inputs[d]);
        }
        if (presses[d].size() >= mirror_min_presses ||
            counted_inputs(inputs[d]) >= mirror_min_presses) {
            compared.push_back(d);
        }
    }
    const auto share = [](std::size_t part, std::size_t whole) {
        return whole && static_cast<double>(part) / static_cast<double>(whole) >= mirror_share;
    };
    std::vector<Mirror> found;
    for (std::size_t first = 0; first < compared.size(); ++first) {
        for (std::size_t second = first + 1; second < compared.size(); ++second) {
            const std::size_t a = compared[first];
            const std::size_t b = compared[second];
            if (!inputs[a].empty() && !inputs[b].empty()) {
                const Copies a_in_b = copies(inputs[a], elements[b]);
                const Copies b_in_a = copies(inputs[b], elements[a]);
                if (a_in_b.counted >= mirror_min_presses && b_in_a.counted >= mirror_min_presses &&
                    share(a_in_b.copied, a_in_b.counted) && share(b_in_a.copied, b_in_a.counted)) {
                    // The copy comes after the pad's own input.
                    const bool b_later = b_in_a.other_after_ms <= 0;
                    const Copies &of = b_later ? b_in_a : a_in_b;
                    found.push_back({b_later ? b : a, b_later ? a : b,
                                     std::to_string(of.copied) + " of its " +
                                         std::to_string(of.counted) + " " + of.elements +
                                         " within " + std::to_string(mirror_ms) + " ms, " +
                                         std::to_string(std::llabs(of.other_after_ms) /
                                                        static_cast<long long>(of.copied)) +
                                         " ms later on average"});
                    continue;
                }
            }
            // A copy with buttons laid out anew still repeats every press.
            const std::size_t a_in_b = copied_presses(presses[a], presses[b]);
            const std::size_t b_in_a = copied_presses(presses[b], presses[a]);
            if (presses[a].size() >= mirror_min_presses &&
                presses[b].size() >= mirror_min_presses && share(a_in_b, presses[a].size()) &&
                share(b_in_a, presses[b].size())) {
                found.push_back({b, a,
                                 std::to_string(b_in_a) + " of " +
                                     std::to_string(presses[b].size()) + " within " +
                                     std::to_string(mirror_ms) + " ms",
                                 true});
            }
        }
    }
    return found;
}

// One pad that SDL reads through two of its drivers at once (HIDAPI and
// DirectInput, say, or XInput and RawInput) is two devices with its vendor
// and product, GUIDs that name different drivers, and the same input.
bool one_pad_twice(const Analysis &analysis, const Mirror &mirror)
{
    const DeviceUse &copy = analysis.devices[mirror.copy];
    const DeviceUse &original = analysis.devices[mirror.original];
    return copy.guid && original.guid && copy.guid->ids && original.guid->ids &&
           copy.device.vendor == original.device.vendor &&
           copy.device.product == original.device.product &&
           copy.guid->driver != original.guid->driver;
}

void mirrored_input(const Analysis &analysis, Found &found)
{
    for (const Mirror &mirror : mirrors(analysis)) {
        if (one_pad_twice(analysis, mirror)) {
            continue;
        }
        found.add(mirror.copy,
                  device_named(analysis, mirror.copy) +
                      (mirror.presses_only ? " repeats the button presses of "
                                           : " repeats the input of ") +
                      device_label(analysis.devices[mirror.original]) + " (" + mirror.what +
                      "): one is a virtual controller a remapping program makes "
                      "from the other, and a game " +
                      (mirror.presses_only ? "sees every press twice."
                                           : "that reads both sees every input twice."));
    }
}

void listed_twice(const Analysis &analysis, Found &found)
{
    for (const Mirror &mirror : mirrors(analysis)) {
        if (!one_pad_twice(analysis, mirror)) {
            continue;
        }
        const DeviceUse &copy = analysis.devices[mirror.copy];
        const DeviceUse &original = analysis.devices[mirror.original];
        found.add(mirror.copy,
                  device_named(analysis, mirror.copy) + " and " + device_label(original) +
                      " are one pad that SDL lists twice, through " +
                      driver_name(*copy.guid, analysis.platform) + " and " +
                      driver_name(*original.guid, analysis.platform) + " (" + mirror.what +
                      "): a game that reads both sees every input twice.");
    }
}

void noisy_axis(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        for (const auto &[a, changes] : use.resting_changes) {
            if (is_trigger(axis_binding(use.bindings, a)) || !noisy(changes, false)) {
                continue;
            }
            found.add(d,
                      device_named(analysis, d) + ": " + control_label(use, Control::axis, a) +
                          " kept changing between " + std::to_string(changes.min) + " and " +
                          std::to_string(changes.max) +
                          " while nothing else on it was pressed or pushed: " +
                          plural(changes.events, "change", "changes") +
                          " back and forth inside its dead zone of " +
                          std::to_string(rest_zone(axis_binding(use.bindings, a))) +
                          ". A worn stick: a game's dead zone hides it, but it fills the "
                          "recording with events, and a game with a smaller dead zone sees the "
                          "stick move.",
                      ControlRef{Control::axis, a});
        }
    }
}

void noisy_trigger(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        for (const auto &[a, changes] : use.resting_changes) {
            const SDL_GamepadBinding *binding = axis_binding(use.bindings, a);
            if (!is_trigger(binding) || !noisy(changes, true)) {
                continue;
            }
            found.add(d,
                      device_named(analysis, d) + ": " + control_label(use, Control::axis, a) +
                          " kept flickering off its rest and back, up to " +
                          std::to_string(std::max(trigger_pull(*binding, changes.min, 100),
                                                  trigger_pull(*binding, changes.max, 100))) +
                          " % pulled, while nothing else on it was pressed or pushed: " +
                          plural(changes.events, "change", "changes") +
                          " inside its rest zone. A worn trigger sensor: a game that reads small "
                          "pulls sees the trigger squeezed.",
                      ControlRef{Control::axis, a});
        }
    }
}

// A stick that rests off centre at both snapshots, but inside its dead
// zone: no drift a game with XInput's dead zones sees, but a centre a
// calibration should move.
void stick_off_centre(const Analysis &analysis, Found &found)
{
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        for_each_resting_axis(use, [&](int a, const SDL_GamepadBinding *binding) {
            const std::optional<int> dead_zone = stick_dead_zone(binding);
            if (!dead_zone) {
                return;
            }
            const int start = use.device.controls(Control::axis).values[a];
            const int end = use.at_end->controls(Control::axis).values[a];
            const auto off = [&](int value) {
                return std::abs(value) >= off_centre_min && std::abs(value) <= *dead_zone;
            };
            if (!off(start) || !off(end) || (start > 0) != (end > 0)) {
                return;
            }
            found.add(d,
                      device_named(analysis, d) + ": " + control_label(use, Control::axis, a) +
                          " rested at " + std::to_string(start) + " at the start and " +
                          std::to_string(end) + " at the end: off centre by " +
                          std::to_string(std::min(std::abs(start), std::abs(end)) * 100 / 32767) +
                          " % of its travel or more, inside its dead zone of " +
                          std::to_string(*dead_zone) +
                          ". A game with a smaller dead zone sees the stick pushed.",
                      ControlRef{Control::axis, a});
        });
    }
}

// The rows of these findings, in the order they are listed.
constexpr Row rows[] = {
    {FindingKind::stuck_button, Severity::problem, ControlFault::held, false, "stuck_button",
     stuck_button, "a button or a D-pad direction stays pressed",
     "Press the button firmly a few times; if it still stays pressed, the pad needs repair or "
     "replacing.",
     [] {
         return words(
             "a button held at both snapshots without a release between, or pressed once in the "
             "first half of the window and held through the end snapshot without a release; a "
             "hat (a D-pad) off centre at both snapshots and never centred between, or pushed in "
             "the first half of the window and never centred again through the end snapshot (a "
             "worn D-pad holds a direction until another is pressed)");
     }},
    {FindingKind::trigger_not_returning, Severity::problem, ControlFault::held, false,
     "trigger_not_returning", trigger_not_returning, "a trigger does not come back to rest",
     "Pull and release the trigger fully a few times and recalibrate it; if it still stays pulled, "
     "the pad needs repair or replacing.",
     [] {
         return words(
             "a trigger (the axis the mapping names `lefttrigger` or `righttrigger`) at least ",
             trigger_rest_limit,
             " % pulled at both snapshots (or from SDL's first update, below) and at every event "
             "between; -32768, 0 and the low end of its range are rest. Or one pulled past ",
             release_from_percent, " % at least ", squeezes_for_finding,
             " times that after each release, and at the end snapshot, came back only to ",
             trigger_rest_limit, " to ", release_rest_max,
             " % (the least it was pulled until the next such pull), the same place each time "
             "within ",
             stop_spread_percent,
             " % of its travel: a worn spring, where a game sees the trigger held; a finger "
             "holding it between squeezes holds it further, and all over");
     }},
    {FindingKind::stick_drift, Severity::problem, ControlFault::off_centre, false, "stick_drift",
     stick_drift, "a stick rests off centre",
     "Recalibrate the stick in the system's controller settings; if it still drifts, the pad needs "
     "repair or replacing.",
     [] {
         return words(
             "a stick axis (`leftx`, `lefty`, `rightx`, `righty`) beyond its dead zone (XInput's ",
             left_stick_dead_zone, " for the left stick, ", right_stick_dead_zone,
             " for the right) on one side at both snapshots (or from SDL's first update, below) "
             "and at every event between: resting off centre, or jittering there without coming "
             "back");
     }},
    {FindingKind::stick_reach, Severity::problem, ControlFault::worn, false, "stick_reach",
     stick_reach, "a stick stops short in one direction",
     "Clean around the stick and recalibrate it; if it still stops short, the pad needs repair or "
     "replacing.",
     [] {
         return words("a stick (the mapping's `leftx` and `lefty`, or `rightx` and `righty`) that "
                      "went at least ",
                      full_reach_percent,
                      " % of its travel towards three of its four directions and, towards the "
                      "fourth, past its dead zone but under ",
                      short_reach_percent,
                      " %, and back from there (not cut off on its way by the window's end or the "
                      "event limit): worn or obstructed");
     }},
    {FindingKind::trigger_short, Severity::problem, ControlFault::worn, false, "trigger_short",
     trigger_short, "a trigger stops short of its full travel",
     "Turn off the trigger stop if the pad has one and clean around the trigger; if it still stops "
     "short, the pad needs repair or replacing.",
     [] {
         return words("a trigger (the mapping's `lefttrigger` or `righttrigger`) whose furthest "
                      "pull stays under ",
                      short_reach_percent,
                      " % of its travel, squeezed out of its rest zone at least ",
                      squeezes_for_finding, " times to within ", stop_spread_percent,
                      " % of its travel of that furthest pull (a stop holds it back at the same "
                      "place each time; a finger feathering it stops all over), while the other "
                      "trigger of the pad reached at least ",
                      full_reach_percent,
                      " %: worn, or a trigger stop engaged; not judged when the other trigger "
                      "stopped short too (two triggers squeezed halfway alike are a light touch)");
     }},
    {FindingKind::opposite_directions, Severity::problem, ControlFault::worn, false,
     "opposite_directions", opposite_directions, "the D-pad reports opposite directions at once",
     "The D-pad is worn: use another pad, or have this one repaired.",
     [] {
         return words("a hat reporting up with down, or left with right, in one position (in the "
                      "start snapshot or an event): a worn D-pad rocker or a driver fault; names "
                      "the positions and how often");
     }},
    {FindingKind::bouncing_button, Severity::problem, ControlFault::none, false, "bouncing_button",
     bouncing_button, "one press of a button counts as several",
     "The button's switch is worn: use another pad, or have this one repaired.",
     [] {
         return words("on one button, at least ", in_words(bounces_for_finding),
                      " presses, or gaps between a release and the next press, shorter than ",
                      bounce_ms, " ms");
     }},
    {FindingKind::ghost_press, Severity::problem, ControlFault::worn, false, "ghost_press",
     ghost_press, "a button presses itself, too briefly for a finger",
     "The button's contact is worn or faulty: use another pad, or have this one repaired.",
     [] {
         return words(
             "a button with at least ", ghost_presses_for_finding, " presses held from ", bounce_ms,
             " to ", ghost_press_max_ms,
             " ms (a finger's quickest tap holds 30 ms or more, which a pad read every 8 ms "
             "reports as 24 ms at the shortest; mashing 50 ms or more), with no other press of it, "
             "nor any change by hand of another control of the device, within ",
             quiet_ms, " ms: an electrical fault or a worn contact; presses under ", bounce_ms,
             " ms are bouncing");
     }},
    {FindingKind::mirrored_input, Severity::problem, ControlFault::none, false, "mirrored_input",
     mirrored_input, "two devices send the same input",
     "A controller remapper or Steam Input is passing the pad on while the game reads it too: "
     "close the remapper or turn Steam Input off for this game, or hide the real controller in "
     "its settings, then record again.",
     [] {
         return words(
             "two devices with a gamepad mapping, with at least ", mirror_min_presses,
             " inputs each (presses of a button or a D-pad direction, and a stick or a trigger "
             "more than ",
             in_words(mirror_counted_rest_zones),
             " rest zones from rest, as a remapping program's dead zone lets through), at least ",
             percent(mirror_share), " % of each one's inputs within ", mirror_ms,
             " ms of the same element's on the other (for a stick or a trigger, on the same side "
             "and within one rest zone), the one whose inputs came later named as the copy: a "
             "remapping program's virtual controller doubling the physical one, and a menu that "
             "skips two entries at a time. Or any two devices with at least ",
             mirror_min_presses,
             " button presses each (a copy may lay its buttons out anew), at least ",
             percent(mirror_share), " % of each one's presses within ", mirror_ms,
             " ms of a press of the other");
     }},
    {FindingKind::listed_twice, Severity::problem, ControlFault::none, false, "listed_twice",
     listed_twice, "SDL reads one pad two ways",
     "Send this report to the game's developer: the game's SDL reads this one pad twice. Until "
     "it is fixed, pick one controller in the game's settings if it offers that, or connect the "
     "pad the other way (cable or Bluetooth), then record again.",
     [] {
         return words("two devices with the same vendor and product, whose GUIDs name different "
                      "SDL drivers, found sending the same input as for mirrored input: one pad "
                      "that SDL lists twice, and a game that reads both sees every input twice; "
                      "mirrored input is then not said of them");
     }},
    {FindingKind::noisy_axis, Severity::warning, ControlFault::noisy, false, "noisy_axis",
     noisy_axis, "an axis changes on its own at rest",
     "Recalibrate the stick; if it still moves on its own, the pad needs repair or replacing.",
     [] {
         return words("an axis other than a trigger that, with no button or hat of its device "
                      "changing within ",
                      quiet_ms,
                      " ms, nor another of its axes out of its rest zone, changed at least ",
                      noise_min_changes, " times inside its rest zone, across a band of at least ",
                      noise_min_band,
                      " (four steps of an 8-bit stick), reversing direction at least once in ",
                      in_words(noise_changes_per_reversal),
                      " changes: a worn potentiometer; names the band and the count; the page "
                      "marks the control noisy");
     }},
    {FindingKind::noisy_trigger, Severity::warning, ControlFault::noisy, false, "noisy_trigger",
     noisy_trigger, "a trigger changes on its own at rest",
     "Recalibrate the trigger; if it still moves on its own, the pad needs repair or replacing.",
     [] {
         return words(
             "a trigger that, by the noisy axis rule, changed at least ", noise_min_changes,
             " times inside its rest zone (XInput's trigger threshold) across a band of at least ",
             noise_min_band, ", reversing direction at least once in ",
             in_words(noise_changes_per_reversal),
             " changes, and was back at its rest at least once in ",
             in_words(noise_changes_per_rest),
             " changes (a finger resting on a trigger holds it off its rest): a worn sensor, "
             "which a racing game's throttle reads; names how far it went and the count; the "
             "page marks the control noisy");
     }},
    {FindingKind::stick_off_centre, Severity::warning, ControlFault::none, false,
     "stick_off_centre", stick_off_centre, "a stick rests off centre inside its dead zone",
     "Recalibrate the stick in the system's controller settings, and record again.",
     [] {
         return words(
             "a stick axis (`leftx`, `lefty`, `rightx`, `righty`) at least ", off_centre_min, " (",
             percent_of_travel(off_centre_min),
             " % of its travel) off centre on one side at both snapshots, and inside its dead zone "
             "at both (past it is stick drift): its centre is off, as a worn or uncalibrated "
             "stick's is, where healthy sticks rest within about 5 % of it; a game's dead zone "
             "hides it, but a game with a smaller one sees the stick pushed");
     }},
};

} // namespace

std::span<const Row> control_rows()
{
    return rows;
}

} // namespace input_report::rules

#include "analysis.h"
#include "axis_rest.h"
#include "motion.h"

#include "report_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace input_report {
namespace {

// The device's events that change a control. SDL reports each axis's value
// once after the start snapshot opens the joystick; such an event repeats
// the snapshot and is not input.
std::optional<int> at_start(const DeviceUse &use, const Event &event)
{
    return value_at_start(use, event.control, static_cast<int>(event.index));
}

// The events of one device that changed a control. Only controls with events
// are remembered, so a device with many controls costs no more.
std::vector<const Event *> changes(const std::vector<const Event *> &events, const DeviceUse &use)
{
    std::map<std::pair<Control, std::uint32_t>, int> current;
    std::vector<const Event *> changed;
    for (const Event *event : events) {
        const auto [known, first] = current.try_emplace({event->control, event->index}, 0);
        const std::optional<int> before = first ? at_start(use, *event) : known->second;
        if (before != event->value) {
            changed.push_back(event);
        }
        known->second = event->value;
    }
    return changed;
}

// SDL's first update of the recording: the changes at the time of the
// device's first event, when that came soon enough after the start.
std::size_t first_update(const std::vector<const Event *> &events,
                         const std::vector<const Event *> &changed)
{
    if (events.empty() || events.front()->elapsed_ms > first_update_within_ms) {
        return 0;
    }
    const std::uint32_t at = events.front()->elapsed_ms;
    return static_cast<std::size_t>(
        std::find_if(changed.begin(), changed.end(),
                     [at](const Event *event) { return event->elapsed_ms != at; }) -
        changed.begin());
}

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

void count_axes_and_hats(DeviceUse &use)
{
    std::map<int, bool> moved; // axis -> a value out of a trigger's rest zone
    for (const Event *event : use.events) {
        const int index = static_cast<int>(event->index);
        if (event->control == Control::hat) {
            if (event->value) {
                use.hat_positions[index].insert(event->value);
            }
        } else if (event->control == Control::axis) {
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

template <typename Number> Number median(std::vector<Number> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

void count_opposite_hat_positions(DeviceUse &use)
{
    if (use.listed_at_start()) {
        for (std::size_t h = 0; h < use.device.hat_values.size(); ++h) {
            if (opposite_directions(use.device.hat_values[h])) {
                ++use.opposite_hat_positions[static_cast<int>(h)][use.device.hat_values[h]];
            }
        }
    }
    for (const Event *event : use.events) {
        if (event->control == Control::hat && opposite_directions(event->value)) {
            ++use.opposite_hat_positions[static_cast<int>(event->index)][event->value];
        }
    }
}

// The binding that reads a gamepad stick axis from a whole raw axis; null
// when the mapping makes it some other way (from half axes or buttons).
const SDL_GamepadBinding *whole_axis_binding(const GamepadBindings &bindings, SDL_GamepadAxis axis)
{
    for (const SDL_GamepadBinding &binding : bindings) {
        if (binding.output_type == SDL_GAMEPAD_BINDTYPE_AXIS && binding.output.axis.axis == axis &&
            binding.input_type == SDL_GAMEPAD_BINDTYPE_AXIS &&
            std::min(std::abs(binding.input.axis.axis_min),
                     std::abs(binding.input.axis.axis_max)) >= SDL_JOYSTICK_AXIS_MAX &&
            binding.output.axis.axis_min == SDL_JOYSTICK_AXIS_MIN &&
            binding.output.axis.axis_max == SDL_JOYSTICK_AXIS_MAX) {
            return &binding;
        }
    }
    return nullptr;
}

void reach_to(StickReach &stick, int x, int y)
{
    const auto further = [&stick](StickDirection direction, int value) {
        const auto d = static_cast<std::size_t>(direction);
        if (value > stick.furthest[d]) {
            stick.furthest[d] = value;
            stick.came_back[d] = false;
        } else if (value < stick.furthest[d]) {
            stick.came_back[d] = true;
        }
    };
    further(StickDirection::left, -x);
    further(StickDirection::right, x);
    further(StickDirection::up, -y);
    further(StickDirection::down, y);
    // Each side as a share of its own travel: SDL's range is one longer
    // below zero.
    const auto share = [](int value) {
        return value < 0 ? value / -static_cast<double>(SDL_JOYSTICK_AXIS_MIN)
                         : value / static_cast<double>(SDL_JOYSTICK_AXIS_MAX);
    };
    const double across = share(x);
    const double down = share(y);
    const int percent =
        static_cast<int>(std::lround(std::min(1.0, std::hypot(across, down)) * 100));
    if (percent == 0) {
        return;
    }
    const double turn = std::atan2(down, across) / (2 * std::numbers::pi);
    const int sector = static_cast<int>((turn < 0 ? turn + 1 : turn) * StickReach::sectors);
    int &reach =
        stick.sector_reach[static_cast<std::size_t>(std::min(sector, StickReach::sectors - 1))];
    reach = std::max(reach, percent);
}

// How far each stick that moved went, from where the start snapshot has it
// through each event. SDL sends a report's x and y one after the other, so
// the two are paired once every event of that millisecond is in.
void trace_sticks(DeviceUse &use)
{
    constexpr std::pair<SDL_GamepadAxis, SDL_GamepadAxis> stick_axes[] = {
        {SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTY},
        {SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_RIGHTY}};
    for (const auto &[x_axis, y_axis] : stick_axes) {
        const SDL_GamepadBinding *x = whole_axis_binding(use.bindings, x_axis);
        const SDL_GamepadBinding *y = whole_axis_binding(use.bindings, y_axis);
        if (!x || !y ||
            !(use.axes.contains(x->input.axis.axis) || use.axes.contains(y->input.axis.axis))) {
            continue;
        }
        StickReach stick;
        stick.x_axis = x_axis;
        stick.x_raw = x->input.axis.axis;
        stick.y_raw = y->input.axis.axis;
        // An axis that did not move keeps its start value: digital when
        // that is a centre, inside its rest zone.
        const auto digital = [&use](int raw) {
            const SDL_GamepadBinding *binding = axis_binding(use.bindings, raw);
            return use.digital_axes.contains(raw) ||
                   (!use.axes.contains(raw) &&
                    distance_from_rest(binding,
                                       value_at_start(use, Control::axis, raw).value_or(0)) <=
                        rest_zone(binding));
        };
        stick.digital = digital(stick.x_raw) && digital(stick.y_raw);
        int x_value = value_at_start(use, Control::axis, stick.x_raw).value_or(0);
        int y_value = value_at_start(use, Control::axis, stick.y_raw).value_or(0);
        reach_to(stick, gamepad_axis_value(*x, x_value), gamepad_axis_value(*y, y_value));
        for (std::size_t e = 0; e < use.events.size(); ++e) {
            const Event &event = *use.events[e];
            const int index = static_cast<int>(event.index);
            if (event.control == Control::axis && index == stick.x_raw) {
                x_value = event.value;
            } else if (event.control == Control::axis && index == stick.y_raw) {
                y_value = event.value;
            }
            if (e + 1 == use.events.size() || use.events[e + 1]->elapsed_ms != event.elapsed_ms) {
                reach_to(stick, gamepad_axis_value(*x, x_value), gamepad_axis_value(*y, y_value));
            }
        }
        use.sticks.push_back(stick);
    }
}

// How far each trigger that was pulled went, and how often it was squeezed
// out of its rest zone.
void trace_triggers(DeviceUse &use)
{
    for (const SDL_GamepadAxis element :
         {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER}) {
        const auto binding =
            std::find_if(use.bindings.begin(), use.bindings.end(), [element](const auto &each) {
                return each.output_type == SDL_GAMEPAD_BINDTYPE_AXIS &&
                       each.output.axis.axis == element &&
                       each.input_type == SDL_GAMEPAD_BINDTYPE_AXIS;
            });
        if (binding == use.bindings.end() || !use.axes.contains(binding->input.axis.axis)) {
            continue;
        }
        TriggerReach trigger;
        trigger.element = element;
        trigger.raw = binding->input.axis.axis;
        bool out = false; // of its rest zone
        const auto pulled_to = [&](int value) {
            const int percent = squeezed_pull(*binding, value, out, 100);
            trigger.furthest_percent = std::max(trigger.furthest_percent, percent);
            const bool now = squeezed_pull(*binding, value, out, 32767) > trigger_threshold;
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
        use.triggers.push_back(trigger);
    }
}

// Measured over spans of continuous motion only: the gaps of a device at
// rest say nothing about how often it reports. The steps tell a device that
// reports seldom from a hand that moves slowly. A digital axis changes at
// the player's pace, not the device's.
void measure_update_rate(DeviceUse &use)
{
    std::vector<std::uint32_t> gaps;
    std::vector<int> steps;
    std::map<int, int> value; // each moving axis's last value
    std::optional<std::uint32_t> last;
    for (const Event *event : use.events) {
        const int index = static_cast<int>(event->index);
        if (event->control != Control::axis || !use.axes.contains(index) ||
            use.digital_axes.contains(index)) {
            continue;
        }
        const auto [previous, first] =
            value.try_emplace(index, at_start(use, *event).value_or(event->value));
        if (last && event->elapsed_ms != *last && event->elapsed_ms - *last <= motion_gap_ms) {
            gaps.push_back(event->elapsed_ms - *last);
            steps.push_back(std::abs(event->value - previous->second));
        }
        previous->second = event->value;
        last = event->elapsed_ms;
    }
    if (gaps.size() < motion_min_gaps) {
        return;
    }
    UpdateRate rate;
    for (std::uint32_t gap : gaps) {
        rate.motion_ms += gap;
    }
    rate.median_gap_ms = median(gaps);
    rate.median_step = median(steps);
    std::sort(gaps.begin(), gaps.end(), std::greater<>());
    gaps.resize(std::min(gaps.size(), longest_gaps_named));
    rate.longest_gaps_ms = gaps;
    use.update_rate = rate;
}

// The recorder holds open the first joysticks of the start snapshot that it
// could open, in the snapshot's order; SDL sends events only for open ones.
void mark_beyond_held(std::vector<DeviceUse> &devices)
{
    int held = 0;
    for (DeviceUse &use : devices) {
        if (!use.listed_at_start() || !opened_for_snapshot(use.device)) {
            continue;
        }
        use.beyond_held_joysticks = held == INPUT_REPORT_MAX_HELD_JOYSTICKS;
        held += !use.beyond_held_joysticks;
    }
}

// Where a report was recorded: the mappings' platform field, else a driver
// that only one system has.
std::string platform_of(const std::vector<DeviceUse> &devices)
{
    for (const DeviceUse &use : devices) {
        const std::size_t at = use.device.mapping.find("platform:");
        if (at != std::string::npos) {
            const std::size_t start = at + 9;
            return use.device.mapping.substr(start, use.device.mapping.find(',', start) - start);
        }
    }
    for (const DeviceUse &use : devices) {
        if (use.guid && is_windows_driver(*use.guid)) {
            return "Windows";
        }
    }
    return "";
}

// When the event limit cut the input off: the report holds as many events
// as it may, and dropped more or stops there.
std::optional<std::uint32_t> event_limit_ms(const Report &report)
{
    const bool reached =
        report.dropped > 0 || (!report.complete && report.events.size() == INPUT_REPORT_MAX_EVENTS);
    if (!reached || report.events.empty()) {
        return std::nullopt;
    }
    return report.events.back().elapsed_ms;
}

// Candidates in order, each with a key: finds the first whose key is above a
// threshold and takes it, in time that grows with the log of their number
// (a tree of the largest key under each node).
class FirstAbove {
  public:
    explicit FirstAbove(const std::vector<std::int64_t> &keys)
    {
        while (leaves < keys.size()) {
            leaves *= 2;
        }
        largest.assign(2 * leaves, taken);
        std::copy(keys.begin(), keys.end(), largest.begin() + static_cast<std::ptrdiff_t>(leaves));
        for (std::size_t node = leaves - 1; node > 0; --node) {
            largest[node] = std::max(largest[2 * node], largest[2 * node + 1]);
        }
    }

    std::optional<std::size_t> take(std::int64_t threshold)
    {
        if (largest[1] <= threshold) {
            return std::nullopt;
        }
        std::size_t node = 1;
        while (node < leaves) {
            node = largest[2 * node] > threshold ? 2 * node : 2 * node + 1;
        }
        const std::size_t found = node - leaves;
        for (largest[node] = taken; node > 1; node /= 2) {
            largest[node / 2] = std::max(largest[node], largest[node ^ 1]);
        }
        return found;
    }

    // Below every threshold: a candidate taken, or none.
    static constexpr std::int64_t taken = -2;
    // Below every key: any candidate will do.
    static constexpr std::int64_t any = -1;

  private:
    std::size_t leaves = 1;
    std::vector<std::int64_t> largest;
};

// A pad that drops out and comes back: one device only at the start and one
// only at the end, same GUID and name, the second's input after the
// first's. Each device only at the start takes the first such device at the
// end not yet taken.
void pair_reconnected(const Report &report, std::vector<DeviceUse> &devices)
{
    if (!report.end_snapshot) {
        return;
    }
    using Identity = std::pair<std::string_view, std::string_view>; // GUID and name
    struct Candidates {
        std::vector<std::size_t> devices;
        std::vector<std::int64_t> first_input_ms;
    };
    std::map<Identity, Candidates> at_end;
    for (std::size_t d = 0; d < devices.size(); ++d) {
        const DeviceUse &use = devices[d];
        if (use.presence == Presence::end_only) {
            Candidates &same = at_end[{use.device.guid, use.device.name}];
            same.devices.push_back(d);
            // One that sent nothing came back whenever the first went.
            same.first_input_ms.push_back(use.events.empty()
                                              ? std::numeric_limits<std::int64_t>::max()
                                              : use.events.front()->elapsed_ms);
        }
    }
    std::map<Identity, FirstAbove> untaken;
    for (const auto &[identity, candidates] : at_end) {
        untaken.emplace(identity, FirstAbove(candidates.first_input_ms));
    }
    for (std::size_t gone = 0; gone < devices.size(); ++gone) {
        DeviceUse &first = devices[gone];
        if (first.presence != Presence::start_only) {
            continue;
        }
        const auto same = untaken.find({first.device.guid, first.device.name});
        if (same == untaken.end()) {
            continue;
        }
        const std::optional<std::size_t> found = same->second.take(
            first.events.empty() ? FirstAbove::any : first.events.back()->elapsed_ms);
        if (found) {
            const std::size_t back = at_end.at(same->first).devices[*found];
            first.came_back_as = back;
            devices[back].came_back_from = gone;
        }
    }
}

} // namespace

std::string hat_position(int value)
{
    switch (value) {
    case 0x00:
        return "centred";
    case 0x01:
        return "up";
    case 0x02:
        return "right";
    case 0x04:
        return "down";
    case 0x08:
        return "left";
    case 0x03:
        return "right-up";
    case 0x06:
        return "right-down";
    case 0x09:
        return "left-up";
    case 0x0C:
        return "left-down";
    default:
        break;
    }
    // Bits no hat sets together, as a damaged or odd device might send.
    static const char *const names[] = {"up", "right", "down", "left"};
    std::string text;
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1 << bit)) {
            text += (text.empty() ? "" : "+") +
                    (bit < 4 ? std::string(names[bit]) : "bit " + std::to_string(bit));
        }
    }
    return text;
}

bool opposite_directions(int position)
{
    constexpr int up_down = SDL_HAT_UP | SDL_HAT_DOWN;
    constexpr int left_right = SDL_HAT_LEFT | SDL_HAT_RIGHT;
    return (position & up_down) == up_down || (position & left_right) == left_right;
}

const char *direction_name(StickDirection direction)
{
    switch (direction) {
    case StickDirection::left:
        return "left";
    case StickDirection::right:
        return "right";
    case StickDirection::up:
        return "up";
    case StickDirection::down:
        break;
    }
    return "down";
}

int StickReach::reach(StickDirection direction) const
{
    const int travel = direction == StickDirection::left || direction == StickDirection::up
                           ? -SDL_JOYSTICK_AXIS_MIN
                           : SDL_JOYSTICK_AXIS_MAX;
    return furthest[static_cast<std::size_t>(direction)] * 100 / travel;
}

const std::vector<std::size_t> &changes_of(const DeviceUse &use, Control control, int index)
{
    static const std::vector<std::size_t> none;
    const auto found = use.control_changes.find({control, index});
    return found == use.control_changes.end() ? none : found->second;
}

std::optional<int> value_at_start(const DeviceUse &use, Control control, int index)
{
    if (!use.listed_at_start() || index < 0) {
        return std::nullopt;
    }
    const std::vector<int> &values = control == Control::axis  ? use.device.axis_values
                                     : control == Control::hat ? use.device.hat_values
                                                               : use.device.button_values;
    return static_cast<std::size_t>(index) < values.size()
               ? std::optional(values[static_cast<std::size_t>(index)])
               : std::nullopt;
}

std::string control_label(const DeviceUse &use, Control control, int index)
{
    std::string label = control == Control::button ? "button "
                        : control == Control::axis ? "axis "
                                                   : "hat ";
    label += std::to_string(index);
    const SDL_GamepadBindingType type = control == Control::button ? SDL_GAMEPAD_BINDTYPE_BUTTON
                                        : control == Control::axis ? SDL_GAMEPAD_BINDTYPE_AXIS
                                                                   : SDL_GAMEPAD_BINDTYPE_HAT;
    std::string elements;
    for (const SDL_GamepadBinding *binding : use.bindings.reading(type, index)) {
        elements += (elements.empty() ? "" : "/") + element_name(*binding);
    }
    return elements.empty() ? label : label + " (" + elements + ")";
}

std::string bound_control(const SDL_GamepadBinding &binding)
{
    switch (binding.input_type) {
    case SDL_GAMEPAD_BINDTYPE_BUTTON:
        return "button " + std::to_string(binding.input.button);
    case SDL_GAMEPAD_BINDTYPE_AXIS:
        return "axis " + std::to_string(binding.input.axis.axis);
    default:
        break;
    }
    return "hat " + std::to_string(binding.input.hat.hat) + " (" +
           hat_position(binding.input.hat.hat_mask) + ")";
}

bool reads_nothing(const Device &device, const SDL_GamepadBinding &binding)
{
    if (!opened_for_snapshot(device)) {
        return false;
    }
    const auto [index, count] = binding.input_type == SDL_GAMEPAD_BINDTYPE_BUTTON
                                    ? std::pair(binding.input.button, device.buttons)
                                : binding.input_type == SDL_GAMEPAD_BINDTYPE_AXIS
                                    ? std::pair(binding.input.axis.axis, device.axes)
                                    : std::pair(binding.input.hat.hat, device.hats);
    // A count SDL could not make is negative: unknown. SDL reads no control
    // below 0 either.
    return index < 0 || (count >= 0 && index >= count);
}

bool noisy(const RestingChanges &changes, bool trigger)
{
    return changes.events >= noise_min_changes && changes.max - changes.min >= noise_min_band &&
           changes.reversals * noise_changes_per_reversal >= changes.events &&
           (!trigger || changes.at_rest * noise_changes_per_reversal >= changes.events);
}

bool same_binding(const Binding &a, const Binding &b)
{
    return a.keyboard == b.keyboard && a.gamepad == b.gamepad && a.key_value == b.key_value &&
           a.pad_value == b.pad_value;
}

const char *trigger_name(const TriggerReach &trigger)
{
    return trigger.element == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ? "left trigger" : "right trigger";
}

bool same_assigned_device(const Player &a, const Player &b)
{
    return a.instance ? a.instance == b.instance
                      : !b.instance && !a.guid.empty() && a.guid == b.guid;
}

std::optional<std::size_t> assigned_device(const Analysis &analysis, const Player &player)
{
    const auto listed = [&](auto matches) -> std::optional<std::size_t> {
        for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
            const DeviceUse &use = analysis.devices[d];
            if (use.presence != Presence::events_only && matches(use.device)) {
                return d;
            }
        }
        return std::nullopt;
    };
    if (player.instance) {
        return listed([&](const Device &device) { return device.instance == player.instance; });
    }
    if (!player.guid.empty()) {
        return listed([&](const Device &device) { return device.guid == player.guid; });
    }
    return std::nullopt;
}

std::string assigned_name(const Player &player)
{
    return player.instance       ? "instance " + std::to_string(player.instance)
           : player.guid.empty() ? ""
                                 : "GUID " + player.guid;
}

const Assignments *with_model(const std::optional<Assignments> &assignments)
{
    return assignments && assignments->model_available ? &*assignments : nullptr;
}

const Assignments *latest_assignments(const Report &report)
{
    const Assignments *end = with_model(report.end);
    return end ? end : with_model(report.begin);
}

Analysis analyse(const Report &report)
{
    Analysis analysis;
    // Where each instance is in `analysis.devices`, and its events, so that
    // the time taken grows with the report, not with its devices squared.
    std::unordered_map<std::uint32_t, std::size_t> listed;
    std::unordered_map<std::uint32_t, std::vector<const Event *>> events_of;
    const auto find = [&analysis, &listed](std::uint32_t instance) {
        const auto at = listed.find(instance);
        return at == listed.end()
                   ? analysis.devices.end()
                   : analysis.devices.begin() + static_cast<std::ptrdiff_t>(at->second);
    };
    const auto add = [&analysis, &listed](DeviceUse use) {
        listed.emplace(use.device.instance, analysis.devices.size());
        analysis.devices.push_back(std::move(use));
    };
    for (const Device &device : report.start_devices) {
        DeviceUse use;
        use.device = device;
        use.presence = Presence::start_only;
        add(std::move(use));
    }
    // The devices of an end snapshot cut off are not all the devices at the
    // end: none of them is judged gone.
    const std::vector<Device> no_devices;
    for (const Device &device : report.end_snapshot ? report.end_devices : no_devices) {
        const auto same = find(device.instance);
        if (same != analysis.devices.end()) {
            same->at_end = device;
            same->presence = Presence::start_and_end;
        } else {
            DeviceUse use;
            use.device = device;
            use.at_end = device;
            use.presence = Presence::end_only;
            add(std::move(use));
        }
    }
    for (const Event &event : report.events) {
        events_of[event.instance].push_back(&event);
        if (find(event.instance) == analysis.devices.end()) {
            DeviceUse use;
            use.device.instance = event.instance;
            use.presence = Presence::events_only;
            add(std::move(use));
        }
    }
    for (DeviceUse &use : analysis.devices) {
        use.guid = decode_guid(use.device.guid);
        if (use.device.mapped) {
            use.bindings = GamepadBindings(gamepad_bindings(use.device.mapping));
            std::copy_if(
                use.bindings.begin(), use.bindings.end(), std::back_inserter(use.bound_to_nothing),
                [&use](const auto &binding) { return reads_nothing(use.device, binding); });
        }
        const std::vector<const Event *> &events = events_of[use.device.instance];
        use.events = changes(events, use);
        use.first_update = first_update(events, use.events);
        for (std::size_t e = 0; e < use.events.size(); ++e) {
            use.control_changes[{use.events[e]->control, static_cast<int>(use.events[e]->index)}]
                .push_back(e);
        }
        count_buttons(use);
        count_axes_and_hats(use);
        count_opposite_hat_positions(use);
        mark_digital_axes(use);
        count_resting_changes(use);
        leave_out_flicker(use);
        trace_sticks(use);
        trace_triggers(use);
        measure_update_rate(use);
        find_dropouts(use);
        find_hitches(use);
        find_ghost_presses(use);
    }
    pair_reconnected(report, analysis.devices);
    mark_beyond_held(analysis.devices);
    analysis.event_limit_ms = event_limit_ms(report);
    analysis.platform = platform_of(analysis.devices);
    return analysis;
}

} // namespace input_report

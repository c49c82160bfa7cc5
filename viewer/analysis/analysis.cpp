#include "analysis.h"
#include "axis_rest.h"
#include "motion.h"

#include "hat_directions.h"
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

// The binding type of a mapping that reads each kind of control, by Control.
constexpr SDL_GamepadBindingType binding_types[] = {
    SDL_GAMEPAD_BINDTYPE_AXIS, SDL_GAMEPAD_BINDTYPE_BUTTON, SDL_GAMEPAD_BINDTYPE_HAT};
static_assert(std::size(binding_types) == control_kind_count);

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

template <typename Number> Number median(std::vector<Number> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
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

// Whether a binding reads a raw axis's whole range as the whole gamepad
// axis, as a stick's binding does unless the mapping makes it some other way
// (from half axes).
bool reads_whole_axis(const SDL_GamepadBinding &binding)
{
    return std::min(std::abs(binding.input.axis.axis_min), std::abs(binding.input.axis.axis_max)) >=
               SDL_JOYSTICK_AXIS_MAX &&
           binding.output.axis.axis_min == SDL_JOYSTICK_AXIS_MIN &&
           binding.output.axis.axis_max == SDL_JOYSTICK_AXIS_MAX;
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

// How far a stick went, from its path: SDL sends a report's x and y one
// after the other, so the two count as a position once every event of that
// millisecond is in.
StickReach stick_reach(const DeviceUse &use, const StickPath &path, const SDL_GamepadBinding &x,
                       const SDL_GamepadBinding &y)
{
    StickReach stick;
    stick.x_axis = path.x_axis;
    stick.x_raw = path.x_raw;
    stick.y_raw = path.y_raw;
    // An axis that did not move keeps its start value: digital when
    // that is a centre, inside its rest zone.
    const auto digital = [&use](int raw) {
        const SDL_GamepadBinding *binding = axis_binding(use.bindings, raw);
        return use.digital_axes.contains(raw) ||
               (!use.axes.contains(raw) &&
                distance_from_rest(binding, value_at_start(use, Control::axis, raw).value_or(0)) <=
                    rest_zone(binding));
    };
    stick.digital = digital(stick.x_raw) && digital(stick.y_raw);
    reach_to(stick, gamepad_axis_value(x, path.start.x), gamepad_axis_value(y, path.start.y));
    for (const StickPath::Point &point : path.points) {
        if (point.paired) {
            reach_to(stick, gamepad_axis_value(x, point.x), gamepad_axis_value(y, point.y));
        }
    }
    return stick;
}

// The path of each stick the mapping reads from two raw axes, from where
// the start snapshot has it through each change of either; and how far each
// of them that moved went, where the mapping reads their whole range.
void trace_sticks(DeviceUse &use)
{
    constexpr struct {
        SDL_GamepadAxis x;
        SDL_GamepadAxis y;
    } stick_axes[] = {{SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTY},
                      {SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_RIGHTY}};
    for (const auto &axes : stick_axes) {
        const SDL_GamepadBinding *x = element_binding(use.bindings, axes.x);
        const SDL_GamepadBinding *y = element_binding(use.bindings, axes.y);
        if (!x || !y) {
            continue;
        }
        StickPath path;
        path.x_axis = axes.x;
        path.x_raw = x->input.axis.axis;
        path.y_raw = y->input.axis.axis;
        path.start = {value_at_start(use, Control::axis, path.x_raw).value_or(0),
                      value_at_start(use, Control::axis, path.y_raw).value_or(0), true};
        StickPath::Point now = path.start;
        for (std::size_t e = 0; e < use.events.size(); ++e) {
            const Event &event = *use.events[e];
            const int index = static_cast<int>(event.index);
            if (event.control == Control::axis && (index == path.x_raw || index == path.y_raw)) {
                (index == path.x_raw ? now.x : now.y) = event.value;
                now.paired = false;
                path.points.push_back(now);
            }
            if (e + 1 == use.events.size() || use.events[e + 1]->elapsed_ms != event.elapsed_ms) {
                (path.points.empty() ? path.start : path.points.back()).paired = true;
            }
        }
        if (reads_whole_axis(*x) && reads_whole_axis(*y) &&
            (use.axes.contains(path.x_raw) || use.axes.contains(path.y_raw))) {
            use.sticks.push_back(stick_reach(use, path, *x, *y));
        }
        use.stick_paths.push_back(std::move(path));
    }
}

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
            if (released && *released < release_from_percent) {
                trigger.release_rests.push_back(*released);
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
    // A device at the end only may be one whose line a start snapshot not
    // read whole lost.
    if (!report.start_snapshot || !report.end_snapshot) {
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

// Whether every event of `use` names a control `device` has.
bool fits(const DeviceUse &use, const Device &device)
{
    return std::all_of(use.events.begin(), use.events.end(), [&device](const Event *event) {
        return static_cast<int>(event->index) < device.controls(event->control).count;
    });
}

// A pad that keeps dropping out: the start snapshot lists it, the end's
// does not, and each time its input stopped a new instance, in neither
// snapshot, took it up, until the one it came back as at the end, if any.
// SDL numbers instances upwards, and the report holds no device line for
// those in between: the next instance to send input after the last one's
// input, with a higher number and only controls the pad has, is the pad
// back again.
void find_reconnect_loops(const Report &report, std::vector<DeviceUse> &devices)
{
    if (!report.start_snapshot || !report.end_snapshot) {
        return;
    }
    std::multimap<std::uint32_t, std::size_t> untaken; // first input -> events-only device
    for (std::size_t d = 0; d < devices.size(); ++d) {
        if (devices[d].presence == Presence::events_only && !devices[d].events.empty()) {
            untaken.emplace(devices[d].events.front()->elapsed_ms, d);
        }
    }
    for (std::size_t first = 0; first < devices.size(); ++first) {
        DeviceUse &pad = devices[first];
        if (pad.presence != Presence::start_only || pad.events.empty()) {
            continue;
        }
        std::vector<std::size_t> back;
        const DeviceUse *last = &pad;
        for (;;) {
            const auto next = untaken.upper_bound(last->events.back()->elapsed_ms);
            if (next == untaken.end() ||
                devices[next->second].device.instance <= last->device.instance ||
                !fits(devices[next->second], pad.device)) {
                break;
            }
            back.push_back(next->second);
            last = &devices[next->second];
            untaken.erase(next);
        }
        if (pad.came_back_as) {
            const DeviceUse &end = devices[*pad.came_back_as];
            if (end.events.empty() ||
                end.events.front()->elapsed_ms > last->events.back()->elapsed_ms) {
                back.push_back(*pad.came_back_as);
            }
        }
        if (back.size() < reconnects_for_loop) {
            for (const std::size_t d : back) {
                if (devices[d].presence == Presence::events_only) {
                    untaken.emplace(devices[d].events.front()->elapsed_ms, d);
                }
            }
            continue;
        }
        for (const std::size_t d : back) {
            devices[d].reconnection_of = first;
        }
        pad.reconnections = std::move(back);
    }
}

} // namespace

std::string hat_position(int value)
{
    if (value == SDL_HAT_CENTERED) {
        return "centred";
    }
    // One direction, or a diagonal, named across first: "right-up".
    if ((value & ~all_hat_directions) == 0 && !opposite_directions(value)) {
        const char *across = hat_direction_name(value & (SDL_HAT_LEFT | SDL_HAT_RIGHT));
        const char *vertical = hat_direction_name(value & (SDL_HAT_UP | SDL_HAT_DOWN));
        return across && vertical ? std::string(across) + "-" + vertical
                                  : std::string(across ? across : vertical);
    }
    // Bits no hat sets together, as a damaged or odd device might send.
    std::string text;
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1 << bit)) {
            const char *name = hat_direction_name(1U << bit);
            text += (text.empty() ? "" : "+") +
                    (name ? std::string(name) : "bit " + std::to_string(bit));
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
    const std::vector<int> &values = use.device.controls(control).values;
    return static_cast<std::size_t>(index) < values.size()
               ? std::optional(values[static_cast<std::size_t>(index)])
               : std::nullopt;
}

std::vector<const SDL_GamepadBinding *> bindings_reading(const DeviceUse &use, Control control,
                                                         int index)
{
    return use.bindings.reading(binding_types[static_cast<std::size_t>(control)], index);
}

std::string control_label(const DeviceUse &use, Control control, int index)
{
    const std::string label = control_name(control, index);
    std::string elements;
    for (const SDL_GamepadBinding *binding : bindings_reading(use, control, index)) {
        elements += (elements.empty() ? "" : "/") + element_name(*binding);
    }
    return elements.empty() ? label : label + " (" + elements + ")";
}

ControlRef raw_control(const SDL_GamepadBinding &binding)
{
    switch (binding.input_type) {
    case SDL_GAMEPAD_BINDTYPE_BUTTON:
        return {Control::button, binding.input.button};
    case SDL_GAMEPAD_BINDTYPE_AXIS:
        return {Control::axis, binding.input.axis.axis};
    default:
        break;
    }
    return {Control::hat, binding.input.hat.hat};
}

std::string bound_control(const SDL_GamepadBinding &binding)
{
    const ControlRef raw = raw_control(binding);
    const std::string name = control_name(raw.control, raw.index);
    return raw.control == Control::hat
               ? name + " (" + hat_position(binding.input.hat.hat_mask) + ")"
               : name;
}

bool reads_nothing(const Device &device, const SDL_GamepadBinding &binding)
{
    if (!opened_for_snapshot(device)) {
        return false;
    }
    const ControlRef raw = raw_control(binding);
    const int count = device.controls(raw.control).count;
    // A count SDL could not make is negative: unknown. SDL reads no control
    // below 0 either.
    return raw.index < 0 || (count >= 0 && raw.index >= count);
}

bool noisy(const RestingChanges &changes, bool trigger)
{
    return changes.events >= noise_min_changes && changes.max - changes.min >= noise_min_band &&
           changes.reversals * noise_changes_per_reversal >= changes.events &&
           (!trigger || changes.at_rest * noise_changes_per_rest >= changes.events);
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

std::string device_title(const DeviceUse &use)
{
    return use.listed() ? use.device.name : "instance " + std::to_string(use.device.instance);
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

namespace {

// The players as the launcher last gave them: at the end, else at the
// start; null without a model.
const Assignments *latest_assignments(const Report &report)
{
    const Assignments *end = with_model(report.end);
    return end ? end : with_model(report.begin);
}

// The listed device a player is assigned, by instance, else by GUID.
std::optional<std::size_t> assigned_device(const std::vector<DeviceUse> &devices,
                                           const Player &player)
{
    const auto listed = [&](auto matches) -> std::optional<std::size_t> {
        for (std::size_t d = 0; d < devices.size(); ++d) {
            const DeviceUse &use = devices[d];
            if (use.listed() && matches(use.device)) {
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

std::vector<PlayerUse> player_uses(const Report &report, const std::vector<DeviceUse> &devices)
{
    const Assignments *latest = latest_assignments(report);
    if (!latest) {
        return {};
    }
    const std::vector<Player> &all = latest->players;
    const Assignments *begin = with_model(report.begin);
    const Assignments *end = with_model(report.end);
    std::vector<PlayerUse> players(all.size());
    for (std::size_t p = 0; p < all.size(); ++p) {
        players[p].player = &all[p];
        players[p].device = assigned_device(devices, all[p]);
        for (std::size_t q = 0; q < all.size(); ++q) {
            if (q == p || same_assigned_device(all[p], all[q])) {
                players[p].on_its_device.push_back(q);
            }
        }
        if (!begin || !end || p >= begin->players.size()) {
            continue;
        }
        players[p].at_start = &begin->players[p];
        players[p].device_at_start = assigned_device(devices, begin->players[p]);
        const std::vector<Binding> &before = begin->players[p].bindings;
        const std::vector<Binding> &after = all[p].bindings;
        for (std::size_t s = 0; s < std::min(before.size(), after.size()); ++s) {
            if (!same_binding(before[s], after[s])) {
                players[p].changed_bindings.push_back({&before[s], &after[s]});
            }
        }
    }
    return players;
}

} // namespace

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
        count_hats(use);
        count_axes(use);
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
    find_reconnect_loops(report, analysis.devices);
    mark_beyond_held(analysis.devices);
    analysis.players = player_uses(report, analysis.devices);
    analysis.event_limit_ms = event_limit_ms(report);
    analysis.platform = platform_of(analysis.devices);
    return analysis;
}

} // namespace input_report

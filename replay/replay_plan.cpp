#include "replay_plan.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

// What SDL does with a virtual joystick's changes decides what a replay can
// show. An event that sets its control to the value it has changes nothing,
// and SDL sends no event for it; but a report holds such events that SDL
// made itself, and a replay shows them again when its joystick is in the
// same state:
// - The first time SDL reads a joystick's axes, it sends each axis's first
//   value twice, all axes in one update. A device attached by a step has not
//   been read, nor has a pad whose first report came only during the
//   recording.
// - An axis that SDL takes to rest at 0 (those of a two-axis joystick, and
//   of some devices SDL knows) sends that 0 again right before its first
//   move.

namespace input_report {
namespace {

// A device as the replay leaves it, step by step.
struct Replayed {
    // Each control's value, by Control.
    std::array<std::vector<int>, control_kind_count> by_kind;
    std::vector<int> axis_events; // recorded events of each axis so far
    std::vector<bool> axis_moved; // changed since the device was attached
    bool late = false;            // attached by a step
    bool axes_unread = false;     // SDL has not read its axes before its first event
    bool attached = false;
    bool gone = false; // missing from the end snapshot
    bool has_events = false;
    std::size_t last_event = 0;
    // The step that sets its axes' first values, and when it was recorded.
    std::optional<std::size_t> first_values_step;
    std::uint32_t first_values_ms = 0;

    std::vector<int> &values(Control control) { return by_kind[static_cast<std::size_t>(control)]; }
};

// Whether SDL had not read a start device's axes when the recording began:
// they all read 0 then, and the device's first axis event comes twice.
bool axes_unread_at_start(const Device &device, const std::vector<Event> &events)
{
    const std::vector<int> &axes = device.controls(Control::axis).values;
    if (std::any_of(axes.begin(), axes.end(), [](int value) { return value != 0; })) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        const Event &event = events[i];
        if (event.instance == device.instance && event.control == Control::axis) {
            const Event &next = events[i + 1];
            return next.instance == event.instance && next.control == Control::axis &&
                   next.index == event.index && next.value == event.value;
        }
    }
    return false;
}

Replayed replayed(const Device &device, bool late, bool axes_unread)
{
    Replayed state;
    state.late = late;
    state.axes_unread = axes_unread;
    state.attached = !late;
    // A device attached by a step starts as SDL makes a virtual joystick:
    // every control at 0.
    for (const ControlKind &kind : control_kinds) {
        const std::vector<int> &values = device.controls(kind.control).values;
        state.values(kind.control) = late ? std::vector<int>(values.size()) : values;
    }
    state.axis_events.resize(state.values(Control::axis).size());
    state.axis_moved.resize(state.values(Control::axis).size());
    return state;
}

// The event at `at` is the 0 that SDL sends again before an axis's first
// move.
bool zero_before_first_move(const Replayed &device, const std::vector<Event> &events,
                            std::size_t at)
{
    const Event &event = events[at];
    if (event.control != Control::axis || event.value != 0 || device.axis_moved[event.index] ||
        at + 1 == events.size()) {
        return false;
    }
    const Event &next = events[at + 1];
    return next.instance == event.instance && next.control == Control::axis &&
           next.index == event.index && next.value != 0;
}

// SDL sends a joystick's first axis values in one update, and the recorder
// times each as it writes it: they are the unread device's axis events within
// a millisecond of the first.
bool first_value(const Replayed &device, const Event &event, int axis_events)
{
    return device.axes_unread && event.control == Control::axis && axis_events < 2 &&
           (!device.first_values_step || event.elapsed_ms <= device.first_values_ms + 1);
}

// The step that sets the first values, and any after it, are due with the
// last of them, never before.
void due_with_first_values(ReplayPlan &plan, Replayed &device, std::uint32_t at_ms)
{
    if (!device.first_values_step) {
        device.first_values_step = plan.steps.size() - 1; // this value's
        device.first_values_ms = at_ms;
    }
    for (std::size_t step = *device.first_values_step; step < plan.steps.size(); ++step) {
        plan.steps[step].at_ms = std::max(plan.steps[step].at_ms, at_ms);
    }
}

// A device the recorder could not open at the start is listed with no
// controls. Where the finished report's end snapshot counts them, it stands
// in with those, every value at SDL's rest, its axes unread.
Device with_counts_from_end(const Device &device,
                            const std::unordered_map<std::uint32_t, const Device *> &at_end)
{
    const auto end = at_end.find(device.instance);
    if (opened_for_snapshot(device) || end == at_end.end()) {
        return device;
    }
    const Device *counted_at_end = end->second;
    Device counted = device;
    for (const ControlKind &kind : control_kinds) {
        const Controls &at_end_of_kind = counted_at_end->controls(kind.control);
        counted.controls(kind.control) = {at_end_of_kind.count,
                                          std::vector<int>(at_end_of_kind.values.size())};
    }
    return counted;
}

} // namespace

ReplayPlan plan_replay(const Report &report)
{
    ReplayPlan plan;
    plan.window_ms = report.duration_ms;
    const std::vector<Event> &events = report.events;
    std::vector<Replayed> state;
    std::unordered_map<std::uint32_t, std::size_t> by_instance;
    const auto add = [&](const Device &device, bool late, bool axes_unread) {
        if (by_instance.emplace(device.instance, plan.devices.size()).second) {
            plan.devices.push_back(device);
            plan.axes_unread.push_back(axes_unread);
            state.push_back(replayed(device, late, axes_unread));
        }
    };
    // Only a finished report's end snapshot is known to be whole.
    const std::vector<Device> no_devices;
    const std::vector<Device> &end_devices = report.complete ? report.end_devices : no_devices;
    std::unordered_map<std::uint32_t, const Device *> at_end;
    for (const Device &device : end_devices) {
        at_end.emplace(device.instance, &device);
    }
    for (const Device &listed : report.start_devices) {
        const Device device = with_counts_from_end(listed, at_end);
        add(device, false,
            device.controls(Control::axis).count != listed.controls(Control::axis).count ||
                axes_unread_at_start(device, events));
    }
    plan.attached_at_open = plan.devices.size();
    for (const Device &device : end_devices) {
        add(device, true, true);
    }
    if (report.complete) {
        for (std::size_t d = 0; d < plan.attached_at_open; ++d) {
            state[d].gone = true;
        }
        for (const Device &device : end_devices) {
            state[by_instance[device.instance]].gone = false;
        }
    }

    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto found = by_instance.find(events[i].instance);
        if (found != by_instance.end()) {
            state[found->second].has_events = true;
            state[found->second].last_event = i;
        }
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event &event = events[i];
        const auto found = by_instance.find(event.instance);
        if (found == by_instance.end()) {
            ++plan.unlisted_device_events;
            continue;
        }
        const std::size_t d = found->second;
        Replayed &device = state[d];
        if (!device.attached) {
            plan.steps.push_back({Step::Kind::attach, event.elapsed_ms, d});
            device.attached = true;
        }
        std::vector<int> &values = device.values(event.control);
        if (event.index >= values.size()) {
            ++plan.missing_control_events;
        } else {
            int &value = values[event.index];
            const int axis_events =
                event.control == Control::axis ? device.axis_events[event.index]++ : 0;
            const bool sent_first = first_value(device, event, axis_events);
            if (sent_first && axis_events == 1 && event.value == value) {
                // SDL sends it with the first.
            } else if (event.value == value && !sent_first &&
                       !zero_before_first_move(device, events, i)) {
                ++plan.repeated_value_events;
            } else {
                plan.steps.push_back({Step::Kind::change, event.elapsed_ms, d, event.control,
                                      static_cast<int>(event.index), event.value});
                if (event.control == Control::axis && event.value != value) {
                    device.axis_moved[event.index] = true;
                }
                value = event.value;
            }
            if (sent_first) {
                due_with_first_values(plan, device, event.elapsed_ms);
            }
        }
        if (device.gone && i == device.last_event) {
            plan.steps.push_back({Step::Kind::detach, event.elapsed_ms, d});
        }
    }

    // Devices that came or went without a recorded event do so as the
    // window ends.
    for (std::size_t d = 0; d < state.size(); ++d) {
        if (state[d].gone && !state[d].has_events) {
            plan.steps.push_back({Step::Kind::detach, plan.window_ms, d});
        } else if (!state[d].attached) {
            plan.steps.push_back({Step::Kind::attach, plan.window_ms, d});
        }
    }
    for (const Device &device : end_devices) {
        const std::size_t d = by_instance[device.instance];
        Replayed &replayed = state[d];
        const auto settle = [&](Control control, const std::vector<int> &end) {
            const std::vector<int> &values = replayed.values(control);
            for (std::size_t i = 0; i < end.size() && i < values.size(); ++i) {
                if (values[i] != end[i]) {
                    plan.end_values.push_back({d, control, static_cast<int>(i), end[i]});
                    // A device attached now takes its recorded values.
                    plan.unrecorded_changes += replayed.has_events || !replayed.late;
                }
            }
        };
        for (const ControlKind &kind : control_kinds) {
            settle(kind.control, device.controls(kind.control).values);
        }
    }
    return plan;
}

} // namespace input_report

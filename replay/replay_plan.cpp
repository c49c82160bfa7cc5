#include "replay_plan.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

// What SDL does with a virtual joystick's changes decides what a replay can
// show. An event that sets its control to the value it has changes nothing,
// and SDL sends no event for it; but a report holds such events that SDL
// made itself, and a replay shows them again when its joystick is in the
// same state. The plan is made in passes: the devices; each event, replayed,
// repeated or merged with its axis's first value; the state the window ends
// in. Each of SDL's habits is explained where a pass follows it.

namespace input_report {
namespace {

// Whether an event carries one of the first values SDL sent for a device's
// axes, and which of the two.
enum class FirstValue {
    no,
    sent,       // the axis's first value
    sent_again, // that value again
};

// A device as the replay leaves it, event by event.
struct Replayed {
    // Each control's value, by Control.
    std::array<std::vector<int>, control_kind_count> by_kind;
    std::vector<bool> axis_moved; // changed since the device was attached
    bool late = false;            // attached by a step
    bool axes_unread = false;     // SDL has not read its axes before its first event
    bool attached = false;
    bool gone = false; // missing from the end snapshot
    bool has_events = false;
    std::size_t last_event = 0;
    // When the first of its axes' first values was recorded, and the last.
    std::optional<std::uint32_t> first_values_ms;
    std::uint32_t first_values_due_ms = 0;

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
    state.axis_moved.resize(state.values(Control::axis).size());
    return state;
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

class Planner {
  public:
    explicit Planner(const Report &report) : report(report), events(report.events)
    {
        plan.window_ms = report.duration_ms;
    }

    ReplayPlan make()
    {
        add_devices();
        find_first_values();
        replay_events();
        end_window();
        return std::move(plan);
    }

  private:
    // The devices: those of the start snapshot, attached at open, then those
    // only the end snapshot lists; and which of them leave.
    void add_devices()
    {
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
    }

    void add(const Device &device, bool late, bool axes_unread)
    {
        if (by_instance.emplace(device.instance, plan.devices.size()).second) {
            plan.devices.push_back(device);
            plan.axes_unread.push_back(axes_unread);
            state.push_back(replayed(device, late, axes_unread));
        }
    }

    // The first time SDL reads a joystick's axes, it sends each axis's first
    // value twice, all axes in one update. A device attached by a step has
    // not been read, nor has a pad whose first report came only during the
    // recording. The recorder times each event as it writes it, so the first
    // values are the unread device's first two events of each axis, within a
    // millisecond of the first of them.
    void find_first_values()
    {
        first_values.assign(events.size(), FirstValue::no);
        std::vector<std::vector<int>> axis_events(state.size()); // of each axis so far
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Event &event = events[i];
            const auto found = by_instance.find(event.instance);
            if (found == by_instance.end() || event.control != Control::axis) {
                continue;
            }
            Replayed &device = state[found->second];
            std::vector<int> &seen = axis_events[found->second];
            seen.resize(device.values(Control::axis).size());
            if (!device.axes_unread || event.index >= seen.size()) {
                continue;
            }
            const int earlier = seen[event.index]++;
            if (earlier < 2 &&
                (!device.first_values_ms || event.elapsed_ms <= *device.first_values_ms + 1)) {
                first_values[i] = earlier == 0 ? FirstValue::sent : FirstValue::sent_again;
                device.first_values_ms = device.first_values_ms.value_or(event.elapsed_ms);
                device.first_values_due_ms = event.elapsed_ms;
            }
        }
    }

    // Each recorded event: replayed by a step, merged with its axis's first
    // value, or not replayed.
    void replay_events()
    {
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
            replay(i, d);
            if (device.gone && i == device.last_event) {
                plan.steps.push_back({Step::Kind::detach, event.elapsed_ms, d});
            }
        }
        // SDL sends a device's first values in one update, so they are due
        // with the last of them; the steps after them keep their order, none
        // due before the one before it.
        for (std::size_t s = 1; s < plan.steps.size(); ++s) {
            plan.steps[s].at_ms = std::max(plan.steps[s].at_ms, plan.steps[s - 1].at_ms);
        }
    }

    void replay(std::size_t i, std::size_t d)
    {
        const Event &event = events[i];
        Replayed &device = state[d];
        std::vector<int> &values = device.values(event.control);
        if (event.index >= values.size()) {
            ++plan.missing_control_events;
            return;
        }
        int &value = values[event.index];
        const FirstValue first = first_values[i];
        if (first == FirstValue::sent_again && event.value == value) {
            // The stand-in's axes are unread too: SDL sends this with the
            // first.
            return;
        }
        if (event.value == value && first == FirstValue::no && !zero_before_first_move(device, i)) {
            ++plan.repeated_value_events;
            return;
        }
        const std::uint32_t at_ms =
            first == FirstValue::no ? event.elapsed_ms : device.first_values_due_ms;
        plan.steps.push_back({Step::Kind::change, at_ms, d, event.control,
                              static_cast<int>(event.index), event.value});
        if (event.control == Control::axis && event.value != value) {
            device.axis_moved[event.index] = true;
        }
        value = event.value;
    }

    // An axis that SDL takes to rest at 0 sends that 0 again right before its
    // first move, and sends it again for the replay's joystick: the event at
    // `at` is that 0. SDL takes a two-axis joystick's axes to rest at 0. Its
    // evdev driver sends any axis's start value again before its first move,
    // 0 included, which no virtual joystick of more axes does. (SDL also
    // takes the axes of a few devices it lists to rest at 0; its list cannot
    // be read, so their 0 is counted as not replayed, although SDL sends it.)
    bool zero_before_first_move(const Replayed &device, std::size_t at) const
    {
        const Event &event = events[at];
        const std::size_t axes = device.axis_moved.size();
        if (axes != 2 || event.control != Control::axis || event.value != 0 ||
            device.axis_moved[event.index] || at + 1 == events.size()) {
            return false;
        }
        const Event &next = events[at + 1];
        return next.instance == event.instance && next.control == Control::axis &&
               next.index == event.index && next.value != 0;
    }

    // As the window ends: devices that came or went without a recorded event
    // do so, and the end snapshot's values the steps do not lead to are set.
    void end_window()
    {
        for (std::size_t d = 0; d < state.size(); ++d) {
            if (state[d].gone && !state[d].has_events) {
                plan.steps.push_back({Step::Kind::detach, plan.window_ms, d});
            } else if (!state[d].attached) {
                plan.steps.push_back({Step::Kind::attach, plan.window_ms, d});
            }
        }
        for (const Device &device : end_devices) {
            const std::size_t d = by_instance[device.instance];
            for (const ControlKind &kind : control_kinds) {
                settle(d, kind.control, device.controls(kind.control).values);
            }
        }
    }

    void settle(std::size_t d, Control control, const std::vector<int> &end)
    {
        Replayed &device = state[d];
        const std::vector<int> &values = device.values(control);
        for (std::size_t i = 0; i < end.size() && i < values.size(); ++i) {
            if (values[i] != end[i]) {
                plan.end_values.push_back({d, control, static_cast<int>(i), end[i]});
                // A device attached now takes its recorded values.
                plan.unrecorded_changes += device.has_events || !device.late;
            }
        }
    }

    const Report &report;
    const std::vector<Event> &events;
    // Only a finished report's end snapshot is known to be whole.
    const std::vector<Device> &end_devices = report.complete ? report.end_devices : no_devices;
    ReplayPlan plan;
    std::vector<Replayed> state; // by device
    std::unordered_map<std::uint32_t, std::size_t> by_instance;
    std::vector<FirstValue> first_values; // by event

    static inline const std::vector<Device> no_devices;
};

} // namespace

ReplayPlan plan_replay(const Report &report)
{
    return Planner(report).make();
}

} // namespace input_report

/*
 * Turns one recorded report into an analysis: a DeviceUse for each joystick instance, with
 * statistics drawn from its events, and a sorted list of findings in plain words. analyse() merges
 * the two snapshots and the events into the device list, then fills in each device, and Findings
 * runs its checks over the result. The steps build on each other: bindings are needed to tell a
 * trigger's rest from input, the axes kept by that count decide what the update rate measures, and
 * reconnected devices are paired before the checks that leave them out. Devices point into the
 * report's events, so the report must outlive the analysis.
 */
#include "analysis.h"

#include "launcher_input_report.h"
#include "report_format.h"

#include <algorithm>
#include <cstdlib>

namespace input_report {
namespace {

// XInput's recommended dead zones: a stick resting beyond them is not at
// rest.
constexpr int left_stick_dead_zone = 7849;
constexpr int right_stick_dead_zone = 8689;
// A trigger pulled this far at rest does not return.
constexpr double trigger_rest_limit = 0.10;
// A press, or a gap between a release and the next press, this short is a
// switch bouncing rather than a finger.
constexpr std::uint32_t bounce_ms = 10;
// A single short press or gap on a button is let pass.
constexpr int bounces_for_finding = 2;
// Presses of two devices this close together are one press seen twice.
constexpr std::uint32_t mirror_ms = 15;
constexpr int mirror_min_presses = 5;
// The share of each device's presses that must have a match among the other's.
constexpr double mirror_share = 0.8;
// Updates further apart than this are not one continuous motion.
constexpr std::uint32_t motion_gap_ms = 100;
constexpr std::size_t motion_min_gaps = 5;
// XInput shows at most this many controllers.
constexpr int xinput_slots = 4;
// Devices named in one finding before "and N more".
constexpr std::size_t devices_named = 8;

std::string device_label(const DeviceUse &use)
{
    // analyse() fills in only the instance of such a device, so there is no name to quote.
    if (use.presence == Presence::events_only) {
        return "instance " + std::to_string(use.device.instance);
    }
    return "\"" + use.device.name + "\" (instance " + std::to_string(use.device.instance) + ")";
}

std::string plural(std::size_t count, const char *one, const char *many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The device's events that change a control. SDL reports each axis's value
// once after the start snapshot opens the joystick; such an event repeats
// the snapshot and is not input.
std::vector<const Event *> changes(const std::vector<Event> &events, const DeviceUse &use)
{
    // The last value known of each control, by kind and index. A control that is not in it yet
    // counts as changed by its first event, whatever the value.
    std::map<std::pair<Control, std::uint32_t>, int> current;
    const auto remember = [&current](Control control, const std::vector<int> &values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            current[{control, static_cast<std::uint32_t>(i)}] = values[i];
        }
    };
    // The values of an end_only device come from the end snapshot. Starting from them would drop a
    // first event that happens to equal the value the control ended with.
    if (use.presence == Presence::start_and_end || use.presence == Presence::start_only) {
        remember(Control::axis, use.device.axis_values);
        remember(Control::button, use.device.button_values);
        remember(Control::hat, use.device.hat_values);
    }
    std::vector<const Event *> changed;
    for (const Event &event : events) {
        if (event.instance != use.device.instance) {
            continue;
        }
        const auto known = current.find({event.control, event.index});
        // Compared with the value just before, not only with the snapshot: a button at 0 in the
        // snapshot with the events 0, 1, 1, 0 keeps the first 1 and the last 0.
        if (known == current.end() || known->second != event.value) {
            // A pointer into the report's own events, which must neither go away nor be moved
            // while the analysis is in use.
            changed.push_back(&event);
        }
        current[{event.control, event.index}] = event.value;
    }
    return changed;
}

// The binding that makes a raw axis a gamepad axis, if any.
const SDL_GamepadBinding *axis_binding(const DeviceUse &use, int axis)
{
    // Where several bindings read the same axis, the first one listed decides. An axis bound to
    // something other than a gamepad axis gives null, and so counts as neither a trigger nor a
    // stick.
    for (const SDL_GamepadBinding &binding : use.bindings) {
        if (binding.input_type == SDL_GAMEPAD_BINDTYPE_AXIS && binding.input.axis.axis == axis &&
            binding.output_type == SDL_GAMEPAD_BINDTYPE_AXIS) {
            return &binding;
        }
    }
    return nullptr;
}

bool is_trigger(const SDL_GamepadBinding *binding)
{
    // The output is a union. axis_binding() returns only bindings whose output is an axis, which
    // makes output.axis the member to read; a binding from elsewhere needs its type checked first.
    return binding && (binding->output.axis.axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ||
                       binding->output.axis.axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
}

// A trigger rests at the low end of its input, or at 0 where SDL had not
// read the device yet.
bool trigger_at_rest(const SDL_GamepadBinding &binding, int value)
{
    return value == 0 || value == binding.input.axis.axis_min;
}

// How far a trigger is pulled, 0 to 1.
double pulled(const SDL_GamepadBinding &binding, int value)
{
    // Rest is tested before the division: on a range of -32768 to 32767, the 0 of a device not
    // read yet would otherwise come out as half pulled.
    if (trigger_at_rest(binding, value)) {
        return 0;
    }
    // A double, so that the division keeps its fraction: on a range of -32768 to 32767, a value of
    // -16384 gives 16384 / 65535, about 0.25. With the two ends swapped, difference and span are
    // both negative and the share comes out positive all the same.
    const double span = binding.input.axis.axis_max - binding.input.axis.axis_min;
    return std::clamp((value - binding.input.axis.axis_min) / span, 0.0, 1.0);
}

// The dead zone of a stick axis read over its whole range; nothing for other
// axes.
std::optional<int> stick_dead_zone(const SDL_GamepadBinding *binding)
{
    // Passes a minimum of -32768 and, for an axis with its ends swapped, one of 32767. A binding
    // that reads half the axis, starting at 0, gets no dead zone.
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

// Tallies presses, releases and bounces from the events that changes() let through, so a repeated
// value is not taken for a second press. A button gets an entry only when it changed at least
// once, and the findings take a missing entry for a button without events.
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
        // Measured from the button's previous change of either kind, so a short press and a short
        // gap both count: changes at 100, 104, 109 and 200 ms give two bounces, for 4 and 5 ms.
        // The times are unsigned, so the subtraction relies on events in order of time.
        if (since && event->elapsed_ms - *since < bounce_ms) {
            ++button.bounces;
        }
        since = event->elapsed_ms;
        if (event->value) {
            ++button.presses;
            // value_or() keeps a time that is already there, so only the first press sets it. Once
            // presses is above zero the field has a value, which the check for stuck buttons
            // relies on.
            button.first_press_ms = button.first_press_ms.value_or(event->elapsed_ms);
        } else {
            ++button.releases;
            button.first_release_ms = button.first_release_ms.value_or(event->elapsed_ms);
        }
        button.held_at_end = event->value != 0;
    }
    for (auto &[index, button] : use.buttons) {
        const std::vector<int> &values = use.device.button_values;
        // The button values of an end_only device are those of the end snapshot and say nothing of
        // the start. An events_only device has none at all, which the test of the size turns into
        // false.
        button.held_at_start = use.presence != Presence::end_only &&
                               index < static_cast<int>(values.size()) && values[index] != 0;
    }
}

// Gathers the range of each axis and the positions of each hat, and decides whether the device
// sent input at all. Needs use.bindings filled in, since a trigger that merely reports its rest
// must not count as input.
void count_axes_and_hats(DeviceUse &use)
{
    std::map<int, bool> moved; // axis -> a value that is not a trigger's rest
    for (const Event *event : use.events) {
        const int index = static_cast<int>(event->index);
        if (event->control == Control::hat) {
            // The centre is not kept as a position, but a return to it is still a change and
            // counts as input below.
            if (event->value) {
                use.hat_positions[index].insert(event->value);
            }
            use.sent_input = true;
        } else if (event->control == Control::button) {
            use.sent_input = true;
        } else {
            const SDL_GamepadBinding *binding = axis_binding(use, index);
            // A trigger's event counts only away from its rest; another axis, bound or not, counts
            // with whatever value it changed to.
            const bool input = !is_trigger(binding) || !trigger_at_rest(*binding, event->value);
            // Inserts only at the axis's first event, whose value starts both ends of the range:
            // 500, 900 and 300 give 300 to 900. The snapshot's value is not part of it.
            const auto [axis, first] =
                use.axes.try_emplace(index, AxisUse{event->value, event->value});
            axis->second.min = std::min(axis->second.min, event->value);
            axis->second.max = std::max(axis->second.max, event->value);
            moved[index] = moved[index] || input;
            use.sent_input = use.sent_input || input;
        }
    }
    // Done after the loop, as a trigger's first event may be its rest and a later one a pull. Both
    // maps get their entry from the same event, so the lookup here finds each axis.
    std::erase_if(use.axes, [&moved](const auto &axis) { return !moved[axis.first]; });
}

// Measured over spans of continuous motion only: the gaps of a device at
// rest say nothing about how often it reports.
void measure_update_rate(DeviceUse &use)
{
    std::vector<std::uint32_t> gaps;
    std::optional<std::uint32_t> last;
    for (const Event *event : use.events) {
        // use.axes has already lost the triggers that never left their rest, so
        // count_axes_and_hats() must have run before.
        if (event->control != Control::axis || !use.axes.contains(static_cast<int>(event->index))) {
            continue;
        }
        // The time is shared by all axes, so several that change in the same millisecond count as
        // one update. Events at 0, 8, 8, 16 and 300 ms give two gaps of 8; the pause of 284 ms is
        // left out, and the next gap is measured from 300.
        if (last && event->elapsed_ms != *last && event->elapsed_ms - *last <= motion_gap_ms) {
            gaps.push_back(event->elapsed_ms - *last);
        }
        last = event->elapsed_ms;
    }
    // With fewer than five gaps update_rate is left as it was, and no rate is given.
    if (gaps.size() < motion_min_gaps) {
        return;
    }
    UpdateRate rate;
    for (std::uint32_t gap : gaps) {
        rate.motion_ms += gap;
    }
    const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    // Puts only the middle gap in its place, which is all the median needs. An even count takes
    // the upper of the two middle ones: 4, 7, 8, 9, 12 and 16 give 9.
    std::nth_element(gaps.begin(), middle, gaps.end());
    rate.median_gap_ms = gaps[gaps.size() / 2];
    use.update_rate = rate;
}

// Where a report was recorded: the mappings' platform field, else a driver
// that only one system has.
std::string platform_of(const std::vector<DeviceUse> &devices)
{
    for (const DeviceUse &use : devices) {
        const std::size_t at = use.device.mapping.find("platform:");
        if (at != std::string::npos) {
            // 9 is the length of "platform:". The value runs to the next comma; without one,
            // find() gives npos, and the length is still large enough for substr() to take the
            // rest of the text. The first device whose mapping has the field decides.
            const std::size_t start = at + 9;
            return use.device.mapping.substr(start, use.device.mapping.find(',', start) - start);
        }
    }
    for (const DeviceUse &use : devices) {
        if (use.guid && std::string("xrwg").find(use.guid->driver) != std::string::npos &&
            use.guid->driver) {
            return "Windows";
        }
    }
    return "";
}

// Runs the checks over one report and appends what they find to the analysis. It holds references
// to both, so it must not outlive them. The two sets hold indexes into analysis.devices, which
// stay right because the checks neither add nor remove devices.
class Findings {
  public:
    Findings(const Report &report, Analysis &analysis) : report(report), analysis(analysis) {}

    void find()
    {
        if (report.start_devices.empty()) {
            add(FindingKind::no_joystick, std::nullopt,
                "No joystick was attached when the recording started.");
        }
        event_limit();
        // Before the checks that follow: presence() and shared_guids() look up the paired devices,
        // and would otherwise report one pad as two.
        pair_reconnected();
        for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
            presence(d);
            buttons(d);
            axes(d);
            identity(d);
        }
        mirrored();
        shared_guids();
        players();
        rebound();
        // Sorts by the order of the enum, the same order finding_severity() divides, so problems
        // come first, then warnings, then notes. Being stable, the sort keeps findings of one kind
        // in the order the checks made them, which for the checks by device is the order of the
        // list.
        std::stable_sort(analysis.findings.begin(), analysis.findings.end(),
                         [](const Finding &a, const Finding &b) { return a.kind < b.kind; });
    }

  private:
    void add(FindingKind kind, std::optional<std::size_t> device, std::string message)
    {
        analysis.findings.push_back({kind, device, std::move(message)});
    }

    std::string device(std::size_t d) const
    {
        return "Device " + device_label(analysis.devices[d]);
    }

    void event_limit()
    {
        // A count of dropped events settles it. Without one, a report not marked complete that
        // holds exactly the maximum counts as well, and the message then says only that events may
        // be missing.
        const bool reached = report.dropped > 0 ||
                             (!report.complete && report.events.size() == INPUT_REPORT_MAX_EVENTS);
        if (!reached || report.events.empty()) {
            return;
        }
        // There is at least one event here, so back() is valid. The last one kept marks the time
        // from which input is missing.
        const std::uint32_t at = report.events.back().elapsed_ms;
        analysis.event_limit_ms = at;
        const std::string lost =
            report.dropped
                ? plural(report.dropped, "later event was", "later events were") + " not recorded"
                : "later events may not have been recorded";
        add(FindingKind::event_limit, std::nullopt,
            "The event limit of " + std::to_string(INPUT_REPORT_MAX_EVENTS) + " was reached " +
                std::to_string(at) + " ms into the " + std::to_string(report.duration_ms) +
                " ms window: " + lost + ", so input after " + std::to_string(at) +
                " ms is missing.");
    }

    // A pad that drops out and comes back gets a new instance: one only at
    // the start and one only at the end, same GUID and name, the second's
    // input after the first's.
    void pair_reconnected()
    {
        // Without an end snapshot, start_only does not mean that a device went away.
        if (!report.end_snapshot) {
            return;
        }
        for (std::size_t gone = 0; gone < analysis.devices.size(); ++gone) {
            const DeviceUse &first = analysis.devices[gone];
            if (first.presence != Presence::start_only) {
                continue;
            }
            for (std::size_t back = 0; back < analysis.devices.size(); ++back) {
                const DeviceUse &second = analysis.devices[back];
                // Events are in order of time, so the first one of the second device is held
                // against the last one of the first. After a last event at 4000 ms, a first at
                // 4200 ms makes a pair, while one at 3900 ms means both were in use at once. Where
                // either has no events, nothing speaks against the pair.
                const bool later =
                    first.events.empty() || second.events.empty() ||
                    second.events.front()->elapsed_ms > first.events.back()->elapsed_ms;
                // A device can be the return of only one other. When two identical pads go and one
                // comes back, the first in the list gets the pair and the second is reported as
                // disconnected.
                if (second.presence != Presence::end_only || returned.contains(back) ||
                    second.device.guid != first.device.guid ||
                    second.device.name != first.device.name || !later) {
                    continue;
                }
                returned.insert(back);
                reconnected.insert(gone);
                const std::string when = first.events.empty()
                                             ? " disconnected during the recording"
                                             : " disconnected after " +
                                                   std::to_string(first.events.back()->elapsed_ms) +
                                                   " ms";
                add(FindingKind::reconnected, gone,
                    device(gone) + when + " and came back as instance " +
                        std::to_string(second.device.instance) +
                        (second.events.empty() ? ", whose input was not recorded." : "."));
                break;
            }
        }
    }

    void presence(std::size_t d)
    {
        const DeviceUse &use = analysis.devices[d];
        // The reconnected finding speaks for both halves of a pair, so neither is also reported as
        // disconnected, connected late or without input.
        if (reconnected.contains(d) || returned.contains(d)) {
            return;
        }
        switch (use.presence) {
        case Presence::end_only:
            add(FindingKind::connected_late, d,
                use.events.empty()
                    ? device(d) + " was connected during the recording: its input was not "
                                  "recorded."
                    : device(d) + " was connected during the recording; its first input came at " +
                          std::to_string(use.events.front()->elapsed_ms) + " ms.");
            // Returns instead of going on to the check for input, as the message has already said
            // whether any came.
            return;
        case Presence::events_only:
            add(FindingKind::known_from_events, d,
                "Instance " + std::to_string(use.device.instance) +
                    " sent input but is in neither snapshot: a device opened after the start "
                    "that went away before the end.");
            return;
        case Presence::start_only:
            // Without an end snapshot the device may still be attached, so nothing is said of it
            // going away.
            if (report.end_snapshot) {
                add(FindingKind::disconnected, d,
                    device(d) + " was disconnected during the recording" +
                        (use.events.empty()
                             ? "."
                             : ", after its last input at " +
                                   std::to_string(use.events.back()->elapsed_ms) + " ms."));
            }
            // Goes on to the check below: a device that went away without input gets both
            // findings.
            break;
        case Presence::start_and_end:
            break;
        }
        // Not the same as having no events: a trigger that only reported its rest has events, but
        // sent no input.
        if (!use.sent_input) {
            add(FindingKind::no_input, d, device(d) + " sent no input during the recording.");
        }
    }

    void buttons(std::size_t d)
    {
        const DeviceUse &use = analysis.devices[d];
        // Leaves such a device out of the bounce check too, not only out of the comparison of
        // snapshots.
        if (use.presence == Presence::events_only) {
            return;
        }
        const std::vector<int> &start = use.device.button_values;
        // Without end values for the device, held_at_end() is false for each button, and neither
        // of the two stuck findings can come up.
        const std::vector<int> *end = use.at_end ? &use.at_end->button_values : nullptr;
        const auto held_at_end = [&](int b) {
            return end && b < static_cast<int>(end->size()) && (*end)[b] != 0;
        };
        for (int b = 0; b < static_cast<int>(start.size()); ++b) {
            const auto found = use.buttons.find(b);
            const ButtonUse *button = found == use.buttons.end() ? nullptr : &found->second;
            // For an end_only device, start holds the values of the end snapshot. Only its length
            // is used then, and the button is taken as up at the start.
            const bool at_start = use.presence != Presence::end_only && start[b] != 0;
            // A release in between rules the finding out: a button let go and held again at the
            // end works.
            if (at_start && held_at_end(b) && (!button || button->releases == 0)) {
                add(FindingKind::stuck_button, d,
                    device(d) + ": " + control_label(use, Control::button, b) +
                        " was held at both snapshots and never released: possibly stuck.");
            } else if (!at_start && button && button->presses == 1 && button->releases == 0 &&
                       held_at_end(b) && *button->first_press_ms <= report.duration_ms / 2) {
                // One press, in the first half of the window, still held at the end. In a window
                // of 10000 ms a press at 5000 ms counts and one at 5001 ms does not, as a late
                // press may simply be cut off by the end.
                add(FindingKind::stuck_button, d,
                    device(d) + ": " + control_label(use, Control::button, b) + " was pressed at " +
                        std::to_string(*button->first_press_ms) +
                        " ms and held to the end without a release: possibly stuck.");
            }
        }
        // Goes over the buttons that changed, not those of the snapshot, so a button the snapshot
        // does not list is checked as well.
        for (const auto &[b, button] : use.buttons) {
            if (button.bounces >= bounces_for_finding) {
                add(FindingKind::bouncing_button, d,
                    device(d) + ": " + control_label(use, Control::button, b) + " bounced: " +
                        plural(static_cast<std::size_t>(button.bounces), "press or gap",
                               "presses or gaps") +
                        " between presses under " + std::to_string(bounce_ms) +
                        " ms, too quick for a finger: a worn or dirty switch.");
            }
        }
    }

    void axes(std::size_t d)
    {
        const DeviceUse &use = analysis.devices[d];
        // Both checks need a reading at the start and one at the end. An end_only device has
        // at_end too, but its device values come from that same snapshot, so the presence is
        // tested as well.
        if (!use.at_end || use.presence != Presence::start_and_end) {
            return;
        }
        const std::vector<int> &start = use.device.axis_values;
        const std::vector<int> &end = use.at_end->axis_values;
        for (int a = 0; a < static_cast<int>(std::min(start.size(), end.size())); ++a) {
            const SDL_GamepadBinding *binding = axis_binding(use, a);
            // The start value, each change and the end value, in order of time. Both checks below
            // ask for all of them to be off rest, so a single reading at rest anywhere in the
            // recording clears the axis.
            std::vector<int> values{start[a]};
            for (const Event *event : use.events) {
                if (event->control == Control::axis && static_cast<int>(event->index) == a) {
                    values.push_back(event->value);
                }
            }
            values.push_back(end[a]);
            const std::string label = control_label(use, Control::axis, a);
            if (is_trigger(binding)) {
                // On a range of 0 to 32767, a trigger that stays at 4000 or above is reported, and
                // one reading of 3000, about 9 %, rules it out. The message cuts percentages to
                // whole numbers, so 4000 shows as 12 %.
                if (std::all_of(values.begin(), values.end(), [&](int value) {
                        return pulled(*binding, value) >= trigger_rest_limit;
                    })) {
                    add(FindingKind::trigger_not_returning, d,
                        device(d) + ": " + label + " rested " +
                            std::to_string(static_cast<int>(pulled(*binding, start[a]) * 100)) +
                            " % pulled at the start and " +
                            std::to_string(static_cast<int>(pulled(*binding, end[a]) * 100)) +
                            " % at the end, and was never released: the trigger does not "
                            "return.");
                }
                continue;
            }
            const std::optional<int> dead_zone = stick_dead_zone(binding);
            const bool off_centre =
                dead_zone && std::all_of(values.begin(), values.end(), [&](int value) {
                    // Each value must also be on the side where the axis started, so a stick
                    // thrown from one side to the other is not taken for drift. With the dead zone
                    // of 7849, the values 9000, 12000 and 8500 are reported; 9000, -9000 and 8500
                    // are not.
                    return std::abs(value) > *dead_zone && (value > 0) == (start[a] > 0);
                });
            if (off_centre) {
                add(FindingKind::stick_drift, d,
                    device(d) + ": " + label + " rested at " + std::to_string(start[a]) +
                        " at the start and " + std::to_string(end[a]) +
                        " at the end, and never came back within the dead zone of " +
                        std::to_string(*dead_zone) + ": possible stick drift.");
            }
        }
    }

    void identity(std::size_t d)
    {
        const DeviceUse &use = analysis.devices[d];
        if (!use.guid || use.presence == Presence::events_only) {
            return;
        }
        const bool sony_or_nintendo = use.device.vendor == 0x054c || use.device.vendor == 0x057e;
        // Only a GUID with ids and without a driver letter qualifies: an 'h' there is SDL's HIDAPI
        // driver itself, and an 'x' is XInput.
        if (sony_or_nintendo && use.guid->ids && use.guid->driver == 0 && use.guid->bus != 0xFF) {
            add(FindingKind::system_driver, d,
                device(d) + " is seen through " + driver_name(*use.guid, analysis.platform) +
                    ", not SDL's HIDAPI driver: SDL's own driver is not in use (another program "
                    "may hold the device); button labels and rumble may be wrong.");
        }
        if (steam_virtual_gamepad(use.device.vendor, use.device.product)) {
            add(FindingKind::steam_virtual_gamepad, d,
                device(d) + " is Steam's virtual gamepad: Steam Input made it from a physical "
                            "controller, which a game may also see.");
        }
    }

    // A remapping program's virtual controller repeats every press of the
    // physical one.
    void mirrored()
    {
        // The times of each device's presses. They are taken in the order of the events and so are
        // sorted, which the binary search below needs.
        std::vector<std::vector<std::uint32_t>> presses(analysis.devices.size());
        for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
            for (const Event *event : analysis.devices[d].events) {
                if (event->control == Control::button && event->value) {
                    presses[d].push_back(event->elapsed_ms);
                }
            }
        }
        const auto matched = [](const std::vector<std::uint32_t> &of,
                                const std::vector<std::uint32_t> &in) {
            std::size_t count = 0;
            for (std::uint32_t at : of) {
                // Finds the earliest press that is not more than 15 ms before, and accepts it if
                // it is not more than 15 ms after either. For a press at 1000 ms the search starts
                // at 985: a press at 1010 matches, one at 1016 does not. Below 15 ms it starts at
                // 0, as the unsigned subtraction would wrap.
                const auto near =
                    std::lower_bound(in.begin(), in.end(), at >= mirror_ms ? at - mirror_ms : 0);
                count += near != in.end() && *near <= at + mirror_ms;
            }
            return count;
        };
        for (std::size_t a = 0; a < presses.size(); ++a) {
            for (std::size_t b = a + 1; b < presses.size(); ++b) {
                // A handful of presses may coincide by chance. The test also keeps the divisor in
                // share() above zero.
                if (presses[a].size() < mirror_min_presses ||
                    presses[b].size() < mirror_min_presses) {
                    continue;
                }
                // Counted both ways, because one press can be the match of several, and a device
                // pressed all the time could cover a quieter one. With 5 presses against 50, all 5
                // may have a match while most of the 50 have none, and nothing is reported.
                const std::size_t a_in_b = matched(presses[a], presses[b]);
                const std::size_t b_in_a = matched(presses[b], presses[a]);
                const auto share = [](std::size_t part, std::size_t whole) {
                    return static_cast<double>(part) / static_cast<double>(whole);
                };
                // 4 matches of 5 are enough, 7 of 9 (0.78) are not, and both devices must reach
                // the share.
                if (share(a_in_b, presses[a].size()) >= mirror_share &&
                    share(b_in_a, presses[b].size()) >= mirror_share) {
                    // The presses do not tell which of the two is the virtual one. The finding
                    // goes to the later in the list, and the message leaves the choice open.
                    add(FindingKind::mirrored_input, b,
                        device(b) + " repeats the button presses of " +
                            device_label(analysis.devices[a]) + " (" + std::to_string(b_in_a) +
                            " of " + std::to_string(presses[b].size()) + " within " +
                            std::to_string(mirror_ms) +
                            " ms): one is a virtual controller a remapping program makes from "
                            "the other, and a game sees every press twice. Hide one of them: "
                            "have the remapping program hide the physical controller, or turn "
                            "its virtual controller off.");
                }
            }
        }
    }

    void shared_guids()
    {
        std::map<std::string, std::vector<std::size_t>> by_guid;
        for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
            // A returned device has the GUID of the one it was paired with by definition, so
            // counting it would make one pad look like two. A device known only from events has no
            // GUID to compare.
            if (!returned.contains(d) && analysis.devices[d].presence != Presence::events_only) {
                by_guid[analysis.devices[d].device.guid].push_back(d);
            }
        }
        for (const auto &[guid, group] : by_guid) {
            if (group.size() < 2) {
                continue;
            }
            std::string names;
            bool identical = true;
            for (std::size_t i = 0; i < group.size(); ++i) {
                const DeviceUse &use = analysis.devices[group[i]];
                identical = identical && use.device.name == analysis.devices[group[0]].device.name;
                // Only the list of names is cut: the comparison above goes on over the whole
                // group. Ten devices give eight names and "and 2 more".
                if (i < devices_named) {
                    names += (i ? ", " : "") + device_label(use);
                }
            }
            if (group.size() > devices_named) {
                names += " and " + std::to_string(group.size() - devices_named) + " more";
            }
            const DeviceUse &first = analysis.devices[group[0]];
            // The first device speaks for the group here, since all of it has the same GUID and so
            // the same driver. The names can still differ, and are compared one by one above.
            const bool hidapi = first.guid && first.guid->driver == 'h';
            const std::string normal =
                identical && hidapi
                    ? " That is normal for identical pads on SDL's HIDAPI driver, whose GUID "
                      "holds no serial number; but"
                    : "";
            std::string message = std::to_string(group.size()) + " devices share GUID ";
            message += guid;
            message += ": " + names + ".";
            // The added sentence ends in "but", so the text goes on in lower case after it and
            // starts a new sentence without it.
            message += normal.empty() ? " Settings" : normal + " settings";
            message += " kept by GUID, such as a launcher's bindings, cannot tell them apart.";
            add(FindingKind::shared_guid, group[0], message);
        }
    }

    void players()
    {
        // The assignments at the end are preferred, and those at the beginning stand in when the
        // end has no model. With neither there is nothing to check.
        const Assignments *model = report.end && report.end->model_available       ? &*report.end
                                   : report.begin && report.begin->model_available ? &*report.begin
                                                                                   : nullptr;
        if (!model) {
            return;
        }
        const auto listed = [this](auto matches) {
            return std::any_of(analysis.devices.begin(), analysis.devices.end(),
                               [&](const DeviceUse &use) {
                                   // A device known only from events is in neither snapshot, so it
                                   // does not count as listed even when a player's instance
                                   // matches it.
                                   return use.presence != Presence::events_only && matches(use);
                               });
        };
        int xinput = 0;
        for (const DeviceUse &use : analysis.devices) {
            xinput += use.guid && use.guid->driver == 'x';
        }
        std::string unlisted;
        for (const Player &player : model->players) {
            const std::string who = "Player " + std::to_string(player.player);
            // An instance of 0 or an empty GUID is not looked up. The two are checked apart, so
            // one player can get two findings.
            const bool instance_missing = player.instance && !listed([&](const DeviceUse &use) {
                                              return use.device.instance == player.instance;
                                          });
            const bool guid_missing = !player.guid.empty() && !listed([&](const DeviceUse &use) {
                return use.device.guid == player.guid;
            });
            if (instance_missing) {
                add(FindingKind::unlisted_device, std::nullopt,
                    who + " is assigned instance " + std::to_string(player.instance) +
                        ", which no listed device has.");
            }
            if (guid_missing) {
                add(FindingKind::unlisted_device, std::nullopt,
                    who + " is assigned GUID " + player.guid + ", which no listed device has.");
            }
            // Adds the player once even when both are missing: players 2 and 5 give "2, 5".
            if (instance_missing || guid_missing) {
                unlisted += (unlisted.empty() ? "" : ", ") + std::to_string(player.player);
            }
        }
        // A full set of XInput controllers is not worth a finding by itself; it takes a player
        // whose device is missing as well, and the message only suggests the link.
        if (xinput >= xinput_slots && !unlisted.empty()) {
            add(FindingKind::xinput_limit, std::nullopt,
                std::to_string(xinput) +
                    " XInput controllers are listed, and XInput shows at most four: the device "
                    "of player " +
                    unlisted + " may be one more that XInput cannot show.");
        }
    }

    void rebound()
    {
        // A change can only be told from two models, one at each end of the recording.
        if (!report.begin || !report.end || !report.begin->model_available ||
            !report.end->model_available) {
            return;
        }
        // Describes one side of a binding, or gives an empty string when it is unchanged. A new
        // name is reported without the values; these are compared only while the name stays the
        // same, so a change of value alone still shows.
        const auto change = [](const char *side, const std::string &before,
                               const std::string &after, std::int32_t before_value,
                               std::int32_t after_value) -> std::string {
            if (before != after) {
                return std::string(side) + " \"" + before + "\" to \"" + after + "\"";
            }
            if (before_value != after_value) {
                return std::string(side) + " \"" + before + "\" from value " +
                       std::to_string(before_value) + " to " + std::to_string(after_value);
            }
            return "";
        };
        for (std::size_t p = 0; p < LAUNCHER_INPUT_PLAYERS; ++p) {
            for (std::size_t s = 0; s < LAUNCHER_INPUT_SLOTS; ++s) {
                const Binding &before = report.begin->players[p].bindings[s];
                const Binding &after = report.end->players[p].bindings[s];
                const std::string keyboard = change("keyboard", before.keyboard, after.keyboard,
                                                    before.key_value, after.key_value);
                const std::string gamepad = change("gamepad", before.gamepad, after.gamepad,
                                                   before.pad_value, after.pad_value);
                if (keyboard.empty() && gamepad.empty()) {
                    continue;
                }
                // Players are numbered from 1 in the message, slots from 0 as in the array. Both
                // sides of one slot share a finding, with a comma only where both changed.
                std::string message = "Player " + std::to_string(p + 1) + ", slot " +
                                      std::to_string(s) + " was rebound during the recording: ";
                message += keyboard;
                message += keyboard.empty() || gamepad.empty() ? "" : ", ";
                message += gamepad + ".";
                add(FindingKind::rebound, std::nullopt, message);
            }
        }
    }

    const Report &report;
    Analysis &analysis;
    std::set<std::size_t> reconnected; // devices that went and came back
    std::set<std::size_t> returned;    // the devices they came back as
};

} // namespace

const char *finding_code(FindingKind kind)
{
    // There is no default, so a compiler that warns of enumerators left out of a switch can point
    // at a kind added without a code. The last kind leaves the switch for the return below, which
    // gives every path a value.
    switch (kind) {
    case FindingKind::no_joystick:
        return "no_joystick";
    case FindingKind::event_limit:
        return "event_limit";
    case FindingKind::disconnected:
        return "disconnected";
    case FindingKind::reconnected:
        return "reconnected";
    case FindingKind::stuck_button:
        return "stuck_button";
    case FindingKind::trigger_not_returning:
        return "trigger_not_returning";
    case FindingKind::stick_drift:
        return "stick_drift";
    case FindingKind::bouncing_button:
        return "bouncing_button";
    case FindingKind::mirrored_input:
        return "mirrored_input";
    case FindingKind::no_input:
        return "no_input";
    case FindingKind::system_driver:
        return "system_driver";
    case FindingKind::xinput_limit:
        return "xinput_limit";
    case FindingKind::unlisted_device:
        return "unlisted_device";
    case FindingKind::shared_guid:
        return "shared_guid";
    case FindingKind::steam_virtual_gamepad:
        return "steam_virtual_gamepad";
    case FindingKind::rebound:
        return "rebound";
    case FindingKind::connected_late:
        return "connected_late";
    case FindingKind::known_from_events:
        break;
    }
    return "known_from_events";
}

// Goes by the position of the kind in the enum: up to mirrored_input a problem, from there up to
// shared_guid a warning, after that a note. A kind added or moved there changes its severity here
// and its place in the sorted findings.
const char *finding_severity(FindingKind kind)
{
    if (kind <= FindingKind::mirrored_input) {
        return "problem";
    }
    return kind <= FindingKind::shared_guid ? "warning" : "note";
}

std::string hat_position(int value)
{
    // Each direction is one bit: up 1, right 2, down 4, left 8. A diagonal is the sum of its two,
    // so 0x06 is right and down.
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
    // Joins the names of the bits that are set: 0x05 gives "up+down", and 0x13 gives "up+right+bit
    // 4". Bits above the lowest eight are not looked at.
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1 << bit)) {
            text += (text.empty() ? "" : "+") +
                    (bit < 4 ? std::string(names[bit]) : "bit " + std::to_string(bit));
        }
    }
    return text;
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
    // Collects the element of each binding that reads this control, in the order of the bindings,
    // with a slash between them. A control without one is labelled by kind and index alone.
    std::string elements;
    for (const SDL_GamepadBinding &binding : use.bindings) {
        const int input = type == SDL_GAMEPAD_BINDTYPE_BUTTON ? binding.input.button
                          : type == SDL_GAMEPAD_BINDTYPE_AXIS ? binding.input.axis.axis
                                                              : binding.input.hat.hat;
        if (binding.input_type == type && input == index) {
            elements += (elements.empty() ? "" : "/") + element_name(binding);
        }
    }
    return elements.empty() ? label : label + " (" + elements + ")";
}

Analysis analyse(const Report &report)
{
    Analysis analysis;
    const auto find = [&analysis](std::uint32_t instance) {
        return std::find_if(
            analysis.devices.begin(), analysis.devices.end(),
            [instance](const DeviceUse &use) { return use.device.instance == instance; });
    };
    for (const Device &device : report.start_devices) {
        DeviceUse use;
        use.device = device;
        // Provisional: the loop over the end snapshot changes it to start_and_end for each device
        // it finds again.
        use.presence = Presence::start_only;
        analysis.devices.push_back(std::move(use));
    }
    for (const Device &device : report.end_devices) {
        const auto same = find(device.instance);
        if (same != analysis.devices.end()) {
            // use.device keeps the values of the start and at_end takes those of the end, which
            // the checks for stuck buttons and resting axes compare.
            same->at_end = device;
            same->presence = Presence::start_and_end;
        } else {
            DeviceUse use;
            // There is no start to describe this device, so use.device holds the values of the
            // end. Code that wants start values must look at the presence first.
            use.device = device;
            use.at_end = device;
            use.presence = Presence::end_only;
            analysis.devices.push_back(std::move(use));
        }
    }
    for (const Event &event : report.events) {
        // The search covers devices added by this same loop, so an instance gets one entry however
        // many events it sent.
        if (find(event.instance) == analysis.devices.end()) {
            DeviceUse use;
            use.device.instance = event.instance;
            use.presence = Presence::events_only;
            analysis.devices.push_back(std::move(use));
        }
    }
    for (DeviceUse &use : analysis.devices) {
        use.guid = decode_guid(use.device.guid);
        // A device without a mapping keeps no bindings: its axes then count as neither triggers
        // nor sticks, and its labels carry no element names.
        if (use.device.mapped) {
            use.bindings = gamepad_bindings(use.device.mapping);
        }
        // Needs the presence settled by the loops above, which tells whether the device's values
        // are from the start. The three counts that follow read only these filtered events.
        use.events = changes(report.events, use);
        count_buttons(use);
        count_axes_and_hats(use);
        measure_update_rate(use);
    }
    // Before the findings, as identity() uses the platform to name a device's driver.
    analysis.platform = platform_of(analysis.devices);
    Findings(report, analysis).find();
    return analysis;
}

} // namespace input_report

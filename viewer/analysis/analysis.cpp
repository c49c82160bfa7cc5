// What a report says happened: each device's events, read once and handed to
// each job in turn (its controls, sticks, triggers, update rate and motion),
// then how the devices came and went and who the players are; and the
// lookups every part of the viewer reads.

#include "analysis.h"
#include "controls.h"
#include "devices.h"
#include "motion.h"
#include "players.h"
#include "sticks.h"
#include "triggers.h"
#include "update_rate.h"

#include "hat_directions.h"
#include "report_format.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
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

// What one device did, from its events: each job reads what the ones before
// it worked out.
void analyse_device(DeviceUse &use, const std::vector<const Event *> &events)
{
    use.guid = decode_guid(use.device.guid);
    if (use.device.mapped) {
        use.bindings = GamepadBindings(gamepad_bindings(use.device.mapping));
        std::copy_if(use.bindings.begin(), use.bindings.end(),
                     std::back_inserter(use.bound_to_nothing),
                     [&use](const auto &binding) { return reads_nothing(use.device, binding); });
    }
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

std::string device_title(const DeviceUse &use)
{
    return use.listed() ? use.device.name : "instance " + std::to_string(use.device.instance);
}

Analysis analyse(const Report &report)
{
    Analysis analysis;
    analysis.devices = list_devices(report);
    // Each instance's events, so that the time taken grows with the report,
    // not with its devices squared.
    std::unordered_map<std::uint32_t, std::vector<const Event *>> events_of;
    for (const Event &event : report.events) {
        events_of[event.instance].push_back(&event);
    }
    for (DeviceUse &use : analysis.devices) {
        analyse_device(use, events_of[use.device.instance]);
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

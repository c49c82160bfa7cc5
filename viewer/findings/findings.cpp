#include "findings.h"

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
// A button bouncing this often is a worn switch, not one slip.
constexpr int bounces_for_finding = 2;
// Presses of two devices this close together are one press seen twice.
constexpr std::uint32_t mirror_ms = 15;
constexpr int mirror_min_presses = 5;
constexpr double mirror_share = 0.8;
// XInput shows at most this many controllers.
constexpr int xinput_slots = 4;
// Devices named in one finding before "and N more".
constexpr std::size_t devices_named = 8;

std::string device_label(const DeviceUse &use)
{
    if (use.presence == Presence::events_only) {
        return "instance " + std::to_string(use.device.instance);
    }
    return "\"" + use.device.name + "\" (instance " + std::to_string(use.device.instance) + ")";
}

std::string plural(std::size_t count, const char *one, const char *many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// How far a trigger is pulled, 0 to 1.
double pulled(const SDL_GamepadBinding &binding, int value)
{
    if (trigger_at_rest(binding, value)) {
        return 0;
    }
    const double span = binding.input.axis.axis_max - binding.input.axis.axis_min;
    return std::clamp((value - binding.input.axis.axis_min) / span, 0.0, 1.0);
}

// The dead zone of a stick axis read over its whole range; nothing for other
// axes.
std::optional<int> stick_dead_zone(const SDL_GamepadBinding *binding)
{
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
        std::stable_sort(analysis.findings.begin(), analysis.findings.end(),
                         [](const Finding &a, const Finding &b) { return a.kind < b.kind; });
    }

  private:
    void add(FindingKind kind, std::optional<std::size_t> device, std::string message,
             std::optional<ControlRef> control = std::nullopt)
    {
        analysis.findings.push_back({kind, device, std::move(message), control});
    }

    std::string device(std::size_t d) const
    {
        return "Device " + device_label(analysis.devices[d]);
    }

    void event_limit()
    {
        const bool reached = report.dropped > 0 ||
                             (!report.complete && report.events.size() == INPUT_REPORT_MAX_EVENTS);
        if (!reached || report.events.empty()) {
            return;
        }
        const std::uint32_t at = report.events.back().elapsed_ms;
        analysis.event_limit_ms = at;
        const std::string lost =
            report.dropped
                ? plural(report.dropped, "later event was", "later events were") +
                      " not recorded, so input after " + std::to_string(at) + " ms is missing."
                : "the report stops before it says how many later events were "
                  "dropped, so input after " +
                      std::to_string(at) + " ms may be missing.";
        add(FindingKind::event_limit, std::nullopt,
            "The event limit of " + std::to_string(INPUT_REPORT_MAX_EVENTS) + " was reached " +
                std::to_string(at) + " ms into the " + std::to_string(report.duration_ms) +
                " ms window: " + lost);
    }

    // A pad that drops out and comes back gets a new instance: one only at
    // the start and one only at the end, same GUID and name, the second's
    // input after the first's.
    void pair_reconnected()
    {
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
                const bool later =
                    first.events.empty() || second.events.empty() ||
                    second.events.front()->elapsed_ms > first.events.back()->elapsed_ms;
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
            return;
        case Presence::events_only:
            add(FindingKind::known_from_events, d,
                "Instance " + std::to_string(use.device.instance) +
                    " sent input but is in neither snapshot: a device opened after the start "
                    "that went away before the end.");
            return;
        case Presence::start_only:
            if (report.end_snapshot) {
                add(FindingKind::disconnected, d,
                    device(d) + " was disconnected during the recording" +
                        (use.events.empty()
                             ? "."
                             : ", after its last input at " +
                                   std::to_string(use.events.back()->elapsed_ms) + " ms."));
            }
            break;
        case Presence::start_and_end:
            break;
        }
        if (!use.sent_input) {
            add(FindingKind::no_input, d,
                device(d) + " sent no input" +
                    (analysis.event_limit_ms ? " before the event limit was reached at " +
                                                   std::to_string(*analysis.event_limit_ms) + " ms."
                                             : " during the recording."));
        }
    }

    void buttons(std::size_t d)
    {
        const DeviceUse &use = analysis.devices[d];
        if (use.presence == Presence::events_only) {
            return;
        }
        const std::vector<int> &start = use.device.button_values;
        const std::vector<int> *end = use.at_end ? &use.at_end->button_values : nullptr;
        const auto held_at_end = [&](int b) {
            return end && b < static_cast<int>(end->size()) && (*end)[b] != 0;
        };
        for (int b = 0; b < static_cast<int>(start.size()); ++b) {
            const auto found = use.buttons.find(b);
            const ButtonUse *button = found == use.buttons.end() ? nullptr : &found->second;
            const bool at_start = use.presence != Presence::end_only && start[b] != 0;
            if (at_start && held_at_end(b) && (!button || button->releases == 0)) {
                add(FindingKind::stuck_button, d,
                    device(d) + ": " + control_label(use, Control::button, b) +
                        " was held at both snapshots and never released: possibly stuck.",
                    ControlRef{Control::button, b});
            } else if (!at_start && button && button->presses == 1 && button->releases == 0 &&
                       held_at_end(b) && *button->first_press_ms <= report.duration_ms / 2) {
                add(FindingKind::stuck_button, d,
                    device(d) + ": " + control_label(use, Control::button, b) + " was pressed at " +
                        std::to_string(*button->first_press_ms) +
                        " ms and held to the end without a release: possibly stuck.",
                    ControlRef{Control::button, b});
            }
        }
        for (const auto &[b, button] : use.buttons) {
            if (button.bounces >= bounces_for_finding) {
                add(FindingKind::bouncing_button, d,
                    device(d) + ": " + control_label(use, Control::button, b) + " bounced: " +
                        plural(static_cast<std::size_t>(button.bounces), "press or gap",
                               "presses or gaps") +
                        " between presses under " + std::to_string(bounce_ms) +
                        " ms, too quick for a finger: a worn or dirty switch.",
                    ControlRef{Control::button, b});
            }
        }
    }

    void axes(std::size_t d)
    {
        const DeviceUse &use = analysis.devices[d];
        if (!use.at_end || use.presence != Presence::start_and_end) {
            return;
        }
        const std::vector<int> &start = use.device.axis_values;
        const std::vector<int> &end = use.at_end->axis_values;
        for (int a = 0; a < static_cast<int>(std::min(start.size(), end.size())); ++a) {
            const SDL_GamepadBinding *binding = axis_binding(use.bindings, a);
            std::vector<int> values{start[a]};
            for (const Event *event : use.events) {
                if (event->control == Control::axis && static_cast<int>(event->index) == a) {
                    values.push_back(event->value);
                }
            }
            values.push_back(end[a]);
            const std::string label = control_label(use, Control::axis, a);
            if (is_trigger(binding)) {
                if (std::all_of(values.begin(), values.end(), [&](int value) {
                        return pulled(*binding, value) >= trigger_rest_limit;
                    })) {
                    add(FindingKind::trigger_not_returning, d,
                        device(d) + ": " + label + " rested " +
                            std::to_string(static_cast<int>(pulled(*binding, start[a]) * 100)) +
                            " % pulled at the start and " +
                            std::to_string(static_cast<int>(pulled(*binding, end[a]) * 100)) +
                            " % at the end, and was never released: the trigger does not "
                            "return.",
                        ControlRef{Control::axis, a});
                }
                continue;
            }
            const std::optional<int> dead_zone = stick_dead_zone(binding);
            const bool off_centre =
                dead_zone && std::all_of(values.begin(), values.end(), [&](int value) {
                    return std::abs(value) > *dead_zone && (value > 0) == (start[a] > 0);
                });
            if (off_centre) {
                add(FindingKind::stick_drift, d,
                    device(d) + ": " + label + " rested at " + std::to_string(start[a]) +
                        " at the start and " + std::to_string(end[a]) +
                        " at the end, and never came back within the dead zone of " +
                        std::to_string(*dead_zone) + ": possible stick drift.",
                    ControlRef{Control::axis, a});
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
                const auto near =
                    std::lower_bound(in.begin(), in.end(), at >= mirror_ms ? at - mirror_ms : 0);
                count += near != in.end() && *near <= at + mirror_ms;
            }
            return count;
        };
        for (std::size_t a = 0; a < presses.size(); ++a) {
            for (std::size_t b = a + 1; b < presses.size(); ++b) {
                if (presses[a].size() < mirror_min_presses ||
                    presses[b].size() < mirror_min_presses) {
                    continue;
                }
                const std::size_t a_in_b = matched(presses[a], presses[b]);
                const std::size_t b_in_a = matched(presses[b], presses[a]);
                const auto share = [](std::size_t part, std::size_t whole) {
                    return static_cast<double>(part) / static_cast<double>(whole);
                };
                if (share(a_in_b, presses[a].size()) >= mirror_share &&
                    share(b_in_a, presses[b].size()) >= mirror_share) {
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
                if (i < devices_named) {
                    names += (i ? ", " : "") + device_label(use);
                }
            }
            if (group.size() > devices_named) {
                names += " and " + std::to_string(group.size() - devices_named) + " more";
            }
            const DeviceUse &first = analysis.devices[group[0]];
            const bool hidapi = first.guid && first.guid->driver == 'h';
            const std::string normal =
                identical && hidapi
                    ? " That is normal for identical pads on SDL's HIDAPI driver, whose GUID "
                      "holds no serial number; but"
                    : "";
            std::string message = std::to_string(group.size()) + " devices share GUID ";
            message += guid;
            message += ": " + names + ".";
            message += normal.empty() ? " Settings" : normal + " settings";
            message += " kept by GUID, such as a launcher's bindings, cannot tell them apart.";
            add(FindingKind::shared_guid, group[0], message);
        }
    }

    void players()
    {
        const Assignments *model = report.end && report.end->model_available       ? &*report.end
                                   : report.begin && report.begin->model_available ? &*report.begin
                                                                                   : nullptr;
        if (!model) {
            return;
        }
        const auto listed = [this](auto matches) {
            return std::any_of(analysis.devices.begin(), analysis.devices.end(),
                               [&](const DeviceUse &use) {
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
            if (instance_missing || guid_missing) {
                unlisted += (unlisted.empty() ? "" : ", ") + std::to_string(player.player);
            }
        }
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
        if (!report.begin || !report.end || !report.begin->model_available ||
            !report.end->model_available) {
            return;
        }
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

const char *finding_severity(FindingKind kind)
{
    if (kind <= FindingKind::mirrored_input) {
        return "problem";
    }
    return kind <= FindingKind::shared_guid ? "warning" : "note";
}

void add_findings(const Report &report, Analysis &analysis)
{
    Findings(report, analysis).find();
}

} // namespace input_report

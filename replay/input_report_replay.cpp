// The replay: a plan worked out from the report at open, virtual joysticks
// standing in for its devices, and the plan's steps taken as their time
// comes.

#include "input_report_replay.h"

#include "plural.h"
#include "replay_plan.h"
#include "report_format.h"
#include "visible_text.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using input_report::Control;
using input_report::ControlKind;
using input_report::Controls;
using input_report::Device;
using input_report::ReplayPlan;
using input_report::Step;

// SDL keeps a virtual joystick's changes until its next update, keeping only
// the last value of each control, and then sends them one joystick after
// another, each joystick's axes, then buttons, then hats, in index order.
// The changes set since the replay last let SDL update, all of one stand-in:
struct Unsent {
    std::size_t device;
    int order; // the last change's place in SDL's order
};

// Replay state: `plan` is null while no replay is open.
std::unique_ptr<ReplayPlan> plan;
std::vector<SDL_Joystick *> stand_ins; // by the plan's device; null while not attached
std::size_t next_step;
bool clock_running;
Uint64 started;
bool window_passed;
std::optional<Unsent> unsent;
std::string problem;

// Control lists the kinds of control in the order SDL sends them.
int send_order(Control control, int index)
{
    return static_cast<int>(control) * 256 + index;
}

void send_changes()
{
    if (unsent) {
        SDL_UpdateJoysticks();
        unsent.reset();
    }
}

void set(SDL_Joystick *joystick, Control control, int index, int value)
{
    switch (control) {
    case Control::axis:
        SDL_SetJoystickVirtualAxis(joystick, index, static_cast<Sint16>(value));
        break;
    case Control::button:
        SDL_SetJoystickVirtualButton(joystick, index, value != 0);
        break;
    case Control::hat:
        SDL_SetJoystickVirtualHat(joystick, index, static_cast<Uint8>(value));
        break;
    }
}

// Every problem passes here: its texts from the report (names, mappings, the
// reader's quotes) and from SDL are shown with their control characters
// visible, as whoever prints it needs them.
void add_problem(const std::string &text)
{
    problem += (problem.empty() ? "" : "; ") + visible_text(text);
}

// A recorded mapping names the recorded device's GUID; the virtual joystick
// has its own, so the mapping is given that one. A mapping SDL refuses
// leaves the stand-in a joystick without it, which is said. The GUID holds
// the CRC of the stand-in's name, and SDL ties the mapping to it with a
// "crc:" field of its own in place of any the recording has: two recorded
// pads of one vendor and product but other names keep their own mappings.
// So the stand-in's mapping has that field where the recorded one may not:
// SDL 3.4 makes its own mappings without it, where 3.2 put the pad's CRC in.
void add_mapping(SDL_JoystickID id, const Device &device)
{
    const std::size_t comma = device.mapping.find(',');
    char guid[40];
    SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), guid, sizeof guid);
    if (comma == std::string::npos) {
        SDL_SetError("not a gamepad mapping");
    } else if (SDL_AddGamepadMapping((guid + device.mapping.substr(comma)).c_str()) >= 0) {
        return;
    }
    add_problem("the gamepad mapping of \"" + device.name + "\" cannot be used (" + SDL_GetError() +
                "): replayed as a joystick without one");
}

// A virtual joystick with the device's identity, every control at 0, held
// open; null when SDL refuses it.
SDL_Joystick *attach(const Device &device)
{
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN; // a gamepad only by its recorded mapping
    desc.vendor_id = static_cast<Uint16>(device.vendor);
    desc.product_id = static_cast<Uint16>(device.product);
    const auto count = [&device](Control control) {
        return static_cast<Uint16>(SDL_clamp(device.controls(control).count, 0, 255));
    };
    desc.naxes = count(Control::axis);
    desc.nbuttons = count(Control::button);
    desc.nhats = count(Control::hat);
    desc.name = device.name.c_str();
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    if (!id) {
        return nullptr;
    }
    if (device.mapped) {
        add_mapping(id, device);
    }
    SDL_Joystick *joystick = SDL_OpenJoystick(id);
    if (!joystick) {
        SDL_DetachVirtualJoystick(id);
    }
    return joystick;
}

void detach(std::size_t device)
{
    if (SDL_Joystick *joystick = stand_ins[device]) {
        const SDL_JoystickID id = SDL_GetJoystickID(joystick);
        SDL_CloseJoystick(joystick);
        SDL_DetachVirtualJoystick(id);
        stand_ins[device] = nullptr;
    }
}

void detach_all()
{
    for (std::size_t device = 0; device < stand_ins.size(); ++device) {
        detach(device);
    }
    stand_ins.clear();
}

void take(const Step &step)
{
    switch (step.kind) {
    case Step::Kind::attach: {
        const Device &device = plan->devices[step.device];
        stand_ins[step.device] = attach(device);
        if (!stand_ins[step.device]) {
            add_problem("cannot attach a virtual joystick for \"" + device.name +
                        "\": " + SDL_GetError() + "; its events are not replayed");
        }
        break;
    }
    case Step::Kind::change:
        if (SDL_Joystick *joystick = stand_ins[step.device]) {
            // A change that SDL would merge with one not sent yet, or send
            // before it, waits until SDL has sent those.
            const int order = send_order(step.control, step.index);
            if (unsent && (unsent->device != step.device || unsent->order >= order)) {
                send_changes();
            }
            set(joystick, step.control, step.index, step.value);
            unsent = Unsent{step.device, order};
        }
        break;
    case Step::Kind::detach:
        // SDL drops a joystick's unsent changes with it.
        send_changes();
        detach(step.device);
        break;
    }
}

// Why the replay cannot stand in for the planned devices, "" when it can:
// the limits that keep an open and a tick within a second.
std::string beyond_limits(const ReplayPlan &planned)
{
    if (planned.devices.size() > INPUT_REPORT_REPLAY_MAX_DEVICES) {
        // SDL finds a virtual joystick by walking the list of them, for every
        // call about one, so attaching and recording each takes longer the
        // more there are: past the limit, seconds, then minutes.
        return "too many devices: " + std::to_string(planned.devices.size()) +
               ", where the replay attaches at most " +
               std::to_string(INPUT_REPORT_REPLAY_MAX_DEVICES);
    }
    for (const Device &device : planned.devices) {
        // A virtual joystick counts its controls of each kind in 8 bits.
        if (std::any_of(device.by_kind.begin(), device.by_kind.end(), [](const Controls &controls) {
                return controls.count > INPUT_REPORT_REPLAY_MAX_CONTROLS;
            })) {
            const auto counted = [&device](Control control) {
                const ControlKind &kind = input_report::control_kind(control);
                return plural(device.controls(control).count, kind.name, kind.plural);
            };
            return "\"" + device.name + "\" has " + counted(Control::axis) + ", " +
                   counted(Control::button) + " and " + counted(Control::hat) +
                   ", where a virtual joystick has at most " +
                   std::to_string(INPUT_REPORT_REPLAY_MAX_CONTROLS) + " of each";
        }
    }
    return "";
}

// What the report lacks and what of it cannot be replayed, for
// input_report_replay_problem().
void describe(const input_report::Reading &reading, const ReplayPlan &planned)
{
    if (reading.verdict == input_report::Verdict::unfinished) {
        const std::string where = reading.line ? "line " + std::to_string(reading.line) + ": " : "";
        add_problem("unfinished report, replayed as far as it goes: " + where + reading.problem);
    }
    const auto not_replayed = [](std::uint32_t count, const std::string &which) {
        if (count) {
            add_problem("not replayed: " + plural(count, "event", "events") + " " + which);
        }
    };
    not_replayed(reading.report.dropped,
                 "past the recording's limit of " + std::to_string(INPUT_REPORT_MAX_EVENTS));
    not_replayed(planned.unlisted_device_events, "of a device neither snapshot lists");
    not_replayed(planned.missing_control_events, "of a control its device does not have");
    not_replayed(planned.repeated_value_events,
                 "repeating a control's value, which SDL sends no event for");
    if (planned.unrecorded_changes) {
        add_problem(
            "set as the window ends: " + plural(planned.unrecorded_changes, "value", "values") +
            " of the end snapshot that no recorded event leads to");
    }
}

} // namespace

int input_report_replay_open(const char *path)
{
    if (plan || !path) {
        problem = plan ? "a replay is open already" : "no report named";
        return 0;
    }
    problem.clear();
    input_report::Reading reading = input_report::read_report_file(path);
    if (reading.verdict == input_report::Verdict::invalid ||
        reading.verdict == input_report::Verdict::unreadable) {
        add_problem(reading.line ? "invalid report, line " + std::to_string(reading.line) + ": " +
                                       reading.problem
                                 : reading.problem);
        return 0;
    }
    auto planned = std::make_unique<ReplayPlan>(input_report::plan_replay(reading.report));
    if (const std::string beyond = beyond_limits(*planned); !beyond.empty()) {
        add_problem(beyond);
        return 0;
    }
    stand_ins.assign(planned->devices.size(), nullptr);
    for (std::size_t d = 0; d < planned->attached_at_open; ++d) {
        const Device &device = planned->devices[d];
        stand_ins[d] = attach(device);
        if (!stand_ins[d]) {
            problem.clear();
            add_problem("cannot attach a virtual joystick for \"" + device.name +
                        "\": " + SDL_GetError());
            detach_all();
            return 0;
        }
        for (const ControlKind &kind : input_report::control_kinds) {
            // SDL sends the first values of unread axes itself.
            if (kind.control == Control::axis && planned->axes_unread[d]) {
                continue;
            }
            const std::vector<int> &values = device.controls(kind.control).values;
            for (std::size_t i = 0; i < values.size(); ++i) {
                set(stand_ins[d], kind.control, static_cast<int>(i), values[i]);
            }
        }
    }
    // The start values become the joysticks' state before anyone looks.
    SDL_UpdateJoysticks();
    describe(reading, *planned);
    plan = std::move(planned);
    next_step = 0;
    clock_running = false;
    window_passed = false;
    unsent.reset();
    return 1;
}

const char *input_report_replay_problem(void)
{
    return problem.c_str();
}

int input_report_replay_tick(void)
{
    if (!plan || window_passed) {
        return 0;
    }
    if (!clock_running) {
        started = SDL_GetTicks();
        clock_running = true;
    }
    const Uint64 elapsed = SDL_GetTicks() - started;
    const std::vector<Step> &steps = plan->steps;
    for (; next_step < steps.size() && steps[next_step].at_ms <= elapsed; ++next_step) {
        take(steps[next_step]);
    }
    send_changes();
    if (elapsed < plan->window_ms) {
        return 1;
    }
    // The end snapshot's own values are state, not events: they are left for
    // SDL's next update.
    for (const input_report::EndValue &end : plan->end_values) {
        if (SDL_Joystick *joystick = stand_ins[end.device]) {
            set(joystick, end.control, end.index, end.value);
        }
    }
    window_passed = true;
    return 0;
}

uint32_t input_report_replay_window_ms(void)
{
    return plan ? plan->window_ms : 0;
}

void input_report_replay_close(void)
{
    if (plan) {
        detach_all();
        plan.reset();
    }
}

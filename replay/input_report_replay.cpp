// The replay: the report read once at open, virtual joysticks standing in
// for its devices, and an index into its events.

#include "input_report_replay.h"

#include "report_reader.h"

#include <SDL3/SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct StandIn {
    SDL_JoystickID recorded; // the instance id in the report
    SDL_Joystick *joystick;  // the virtual joystick, held open
};

// Replay state: `report` is null while no replay is open.
std::unique_ptr<input_report::Report> report;
std::vector<StandIn> stand_ins;
std::size_t next_event;
bool clock_running;
Uint64 started;
std::string problem;

void detach_all()
{
    for (const StandIn &stand_in : stand_ins) {
        const SDL_JoystickID id = SDL_GetJoystickID(stand_in.joystick);
        SDL_CloseJoystick(stand_in.joystick);
        SDL_DetachVirtualJoystick(id);
    }
    stand_ins.clear();
}

// A recorded mapping names the recorded device's GUID; the virtual joystick
// has its own, so the mapping is given that one.
void add_mapping(SDL_JoystickID id, const std::string &recorded)
{
    const std::size_t comma = recorded.find(',');
    if (comma == std::string::npos) {
        return;
    }
    char guid[40];
    SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), guid, sizeof guid);
    SDL_AddGamepadMapping((guid + recorded.substr(comma)).c_str());
}

bool attach(const input_report::Device &device)
{
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN; // a gamepad only by its recorded mapping
    desc.vendor_id = static_cast<Uint16>(device.vendor);
    desc.product_id = static_cast<Uint16>(device.product);
    desc.naxes = static_cast<Uint16>(SDL_clamp(device.axes, 0, 255));
    desc.nbuttons = static_cast<Uint16>(SDL_clamp(device.buttons, 0, 255));
    desc.nhats = static_cast<Uint16>(SDL_clamp(device.hats, 0, 255));
    desc.name = device.name.c_str();
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    if (!id) {
        return false;
    }
    if (device.mapped) {
        add_mapping(id, device.mapping);
    }
    SDL_Joystick *joystick = SDL_OpenJoystick(id);
    if (!joystick) {
        SDL_DetachVirtualJoystick(id);
        return false;
    }
    stand_ins.push_back({device.instance, joystick});
    for (std::size_t i = 0; i < device.axis_values.size(); ++i) {
        SDL_SetJoystickVirtualAxis(joystick, static_cast<int>(i),
                                   static_cast<Sint16>(device.axis_values[i]));
    }
    for (std::size_t i = 0; i < device.button_values.size(); ++i) {
        SDL_SetJoystickVirtualButton(joystick, static_cast<int>(i), device.button_values[i] != 0);
    }
    for (std::size_t i = 0; i < device.hat_values.size(); ++i) {
        SDL_SetJoystickVirtualHat(joystick, static_cast<int>(i),
                                  static_cast<Uint8>(device.hat_values[i]));
    }
    return true;
}

SDL_Joystick *stand_in_for(SDL_JoystickID recorded)
{
    for (const StandIn &stand_in : stand_ins) {
        if (stand_in.recorded == recorded) {
            return stand_in.joystick;
        }
    }
    return nullptr;
}

void apply(const input_report::Event &event)
{
    SDL_Joystick *joystick = stand_in_for(event.instance);
    if (!joystick) {
        return; // a device the start snapshot did not list
    }
    const int index = static_cast<int>(event.index);
    switch (event.control) {
    case input_report::Control::axis:
        SDL_SetJoystickVirtualAxis(joystick, index, static_cast<Sint16>(event.value));
        break;
    case input_report::Control::button:
        SDL_SetJoystickVirtualButton(joystick, index, event.value != 0);
        break;
    case input_report::Control::hat:
        SDL_SetJoystickVirtualHat(joystick, index, static_cast<Uint8>(event.value));
        break;
    }
}

} // namespace

int input_report_replay_open(const char *path)
{
    if (report || !path) {
        problem = report ? "a replay is open already" : "no report named";
        return 0;
    }
    input_report::Reading reading = input_report::read_report_file(path);
    const std::string where = reading.line ? "line " + std::to_string(reading.line) + ": " : "";
    if (reading.verdict == input_report::Verdict::invalid ||
        reading.verdict == input_report::Verdict::unreadable) {
        problem = reading.line ? "invalid report, " + where + reading.problem : reading.problem;
        return 0;
    }
    problem = reading.verdict == input_report::Verdict::unfinished
                  ? "unfinished report, replayed as far as it goes: " + where + reading.problem
                  : "";
    for (const input_report::Device &device : reading.report.start_devices) {
        if (!attach(device)) {
            problem =
                "cannot attach a virtual joystick for \"" + device.name + "\": " + SDL_GetError();
            detach_all();
            return 0;
        }
    }
    // The start values become the joysticks' state before anyone looks.
    SDL_UpdateJoysticks();
    report = std::make_unique<input_report::Report>(std::move(reading.report));
    next_event = 0;
    clock_running = false;
    return 1;
}

const char *input_report_replay_problem(void)
{
    return problem.c_str();
}

int input_report_replay_tick(void)
{
    if (!report) {
        return 0;
    }
    if (!clock_running) {
        started = SDL_GetTicks();
        clock_running = true;
    }
    const Uint64 elapsed = SDL_GetTicks() - started;
    const std::vector<input_report::Event> &events = report->events;
    for (; next_event < events.size() && events[next_event].elapsed_ms <= elapsed; ++next_event) {
        apply(events[next_event]);
    }
    return next_event < events.size();
}

uint32_t input_report_replay_window_ms(void)
{
    return report ? report->duration_ms : 0;
}

void input_report_replay_close(void)
{
    if (report) {
        detach_all();
        report.reset();
    }
}

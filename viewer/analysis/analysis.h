// What a report says happened, per device and per control, worked out once
// for the findings, the text summary, the HTML page and the JSON document.
#pragma once

#include "report_reader.h"
#include "sdl/gamepad_mapping.h"
#include "sdl/joystick_guid.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace input_report {

enum class Presence {
    start_and_end,
    start_only,
    end_only,
    events_only, // in neither snapshot: opened after the start, gone before the end
};

// A press, or a gap between a release and the next press, this short is a
// switch bouncing rather than a finger.
constexpr std::uint32_t bounce_ms = 10;

struct ButtonUse {
    int presses = 0;
    bool held_at_start = false;
    bool held_at_end = false; // after its last event
    std::optional<std::uint32_t> first_press_ms;
    std::optional<std::uint32_t> first_release_ms;
    int releases = 0;
    int bounces = 0; // presses, and gaps between a release and a press, under bounce_ms
};

struct AxisUse {
    int min = 0;
    int max = 0;
};

// Time between a device's updates while its sticks or triggers moved.
struct UpdateRate {
    std::uint32_t median_gap_ms = 0;
    std::uint32_t motion_ms = 0; // how long the motion it was measured over lasted
};

struct DeviceUse {
    // As at the start, else as at the end; for a device known only from its
    // events, only the instance.
    Device device;
    std::optional<Device> at_end;
    Presence presence = Presence::start_and_end;
    std::optional<JoystickGuid> guid;
    std::vector<SDL_GamepadBinding> bindings; // from the mapping, as SDL reads it
    // Bindings to a raw control beyond the device's counts, which SDL keeps
    // and never reads: a mapping made for another model.
    std::vector<SDL_GamepadBinding> bound_to_nothing;
    std::vector<const Event *> events; // every event that changed a control
    bool sent_input = false; // an event other than a trigger moving between rest positions
    std::map<int, ButtonUse> buttons;
    std::map<int, AxisUse> axes;                // triggers that only rested are left out
    std::map<int, std::set<int>> hat_positions; // every position but centred
    std::optional<UpdateRate> update_rate;
    // A pad that drops out and comes back gets a new instance: on the first
    // device the one it came back as, on that one the first.
    std::optional<std::size_t> came_back_as;
    std::optional<std::size_t> came_back_from;
    // Listed at the start after the joysticks the recorder held open: SDL
    // sent its input only if the recording program held it open itself.
    bool beyond_held_joysticks = false;

    // Whether the start snapshot lists it, with its controls' values.
    bool listed_at_start() const
    {
        return presence == Presence::start_and_end || presence == Presence::start_only;
    }
};

struct Analysis {
    std::vector<DeviceUse> devices; // start snapshot order, then the end's, then the rest
    std::optional<std::uint32_t> event_limit_ms; // when the event limit cut the input off
    std::string platform; // where it was recorded, when a mapping or a driver says so
};

Analysis analyse(const Report &report);

// The launcher's players as an assignments line gives them; null when the
// launcher gave no model.
const Assignments *with_model(const std::optional<Assignments> &assignments);
// The players as the launcher last gave them: at the end, else at the
// start; null without a model.
const Assignments *latest_assignments(const Report &report);
// Whether two players are assigned one device: the same instance, or, with
// no instance, the same GUID.
bool same_assigned_device(const Player &a, const Player &b);

// Whether a binding of a mapping reads a control `device` does not have;
// false where its count is unknown.
bool reads_nothing(const Device &device, const SDL_GamepadBinding &binding);

// "button 0 (a)", "axis 4 (lefttrigger)", "hat 0 (dpup/dpright/...)": a raw
// control and, with a mapping, the gamepad elements it drives.
std::string control_label(const DeviceUse &use, Control control, int index);

// "button 14", "axis 6", "hat 1 (up)": the raw control a binding reads.
std::string bound_control(const SDL_GamepadBinding &binding);

// "up", "right-down", "centred".
std::string hat_position(int value);

} // namespace input_report

// What a report says about each device and what looks wrong, worked out
// once for the text summary, the HTML page and the JSON document.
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
    std::vector<const Event *> events;        // every event that changed a control
    bool sent_input = false; // an event other than a trigger moving between rest positions
    std::map<int, ButtonUse> buttons;
    std::map<int, AxisUse> axes;                // triggers that only rested are left out
    std::map<int, std::set<int>> hat_positions; // every position but centred
    std::optional<UpdateRate> update_rate;
};

// The kinds of finding, most important first: the order they are listed in.
enum class FindingKind {
    no_joystick,
    event_limit,
    disconnected,
    reconnected,
    stuck_button,
    trigger_not_returning,
    stick_drift,
    bouncing_button,
    mirrored_input,
    no_input,
    system_driver,
    xinput_limit,
    unlisted_device,
    shared_guid,
    steam_virtual_gamepad,
    rebound,
    connected_late,
    known_from_events,
};

// One raw control of a device: a button, an axis or a hat and its number.
struct ControlRef {
    Control control = Control::button;
    int index = 0;
};

struct Finding {
    FindingKind kind;
    std::optional<std::size_t> device; // the device it concerns, in Analysis::devices
    std::string message;
    // The control it concerns, for the findings about one button or axis, so
    // the page can mark that control by the same rule.
    std::optional<ControlRef> control;
};

// A stable name for each kind, such as "stick_drift", for programs that
// read the JSON document.
const char *finding_code(FindingKind kind);
// "problem", "warning" or "note".
const char *finding_severity(FindingKind kind);

struct Analysis {
    std::vector<DeviceUse> devices; // start snapshot order, then the end's, then the rest
    std::vector<Finding> findings;  // most important first
    std::optional<std::uint32_t> event_limit_ms; // when the event limit cut the input off
    std::string platform; // where it was recorded, when a mapping or a driver says so
};

Analysis analyse(const Report &report);

// "button 0 (a)", "axis 4 (lefttrigger)", "hat 0 (dpup/dpright/...)": a raw
// control and, with a mapping, the gamepad elements it drives.
std::string control_label(const DeviceUse &use, Control control, int index);

// "up", "right-down", "centred".
std::string hat_position(int value);

} // namespace input_report

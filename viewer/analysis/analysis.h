// What a report says happened, per device and per control, worked out once
// for the findings, the text summary, the HTML page and the JSON document.
#pragma once

#include "report_reader.h"
#include "sdl/gamepad_mapping.h"
#include "sdl/joystick_guid.h"

#include <array>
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
// A finger's quickest tap holds a button 30 ms or more, mashing 50 ms or
// more: a press held from bounce_ms to this is no finger's. A pad read every
// 8 ms reports a 30 ms tap as 24 ms at the shortest, so the bound stays
// clear of it.
constexpr std::uint32_t ghost_press_max_ms = 20;

// A press no finger made: held from bounce_ms to ghost_press_max_ms,
// with nothing else on the device changing by hand around it.
struct GhostPress {
    std::uint32_t at_ms = 0;
    std::uint32_t held_ms = 0;
};

struct ButtonUse {
    int presses = 0;
    bool held_at_start = false;
    bool held_at_end = false; // after its last event
    std::optional<std::uint32_t> first_press_ms;
    std::optional<std::uint32_t> first_release_ms;
    int releases = 0;
    int bounces = 0; // presses, and gaps between a release and a press, under bounce_ms
};

// A hat that changed during the recording.
struct HatUse {
    std::set<int> positions;              // every position but centred, the start's included
    int held_at_start = SDL_HAT_CENTERED; // its position in the start snapshot
    // When it first let go of every direction it held at the start.
    std::optional<std::uint32_t> first_release_ms;
};

struct AxisUse {
    int min = 0;
    int max = 0;
};

// Axis updates further apart than this are not one continuous motion, and
// the update rate is measured over at least this many gaps of it.
constexpr std::uint32_t motion_gap_ms = 100;
constexpr std::size_t motion_min_gaps = 5;
// SDL's first update of the recording comes this soon after the start, well
// before a hand could react to the recording starting (a tenth of a second or
// more): a launcher pumps SDL every 16 ms frame, and a HIDAPI pad whose first
// report missed the start snapshot sends its next within 16 ms.
constexpr std::uint32_t first_update_within_ms = 50;

// A stick that went this far, in percent, towards a direction reached its
// full travel there.
constexpr int full_reach_percent = 90;
// Pushed past its dead zone towards a direction but under this share of
// its travel there, in percent, a stick or a trigger stops short. Pads reach
// their full travel, or within a few percent of it where their calibration
// stops short (full_reach_percent allows for that); a worn or obstructed
// one loses a quarter or more.
constexpr int short_reach_percent = 75;

// An axis at rest that changes this often, back and forth, over a band of
// four steps of an 8-bit stick or more, is worn: a hand resting on a stick
// moves it a few times, a sweep through the centre goes one way, and a
// healthy 8-bit stick jitters a step either way (127 to 129 is -129 to 385 on
// SDL's scale, a band of 514).
constexpr int noise_min_changes = 50;
constexpr int noise_min_band = 1024;
constexpr int noise_changes_per_reversal = 3;
// A trigger's worn sensor wanders a few steps off its rest and back to it,
// at its rest once in every few changes; a finger resting on a trigger holds
// it off its rest.
constexpr int noise_changes_per_rest = 10;

enum class StickDirection { left, right, up, down };
// "left", "right", "up", "down".
const char *direction_name(StickDirection direction);

// Where a stick of a gamepad mapping went, in the gamepad's terms (SDL's y
// grows downwards).
struct StickReach {
    static constexpr int sectors = 32;

    SDL_GamepadAxis x_axis = SDL_GAMEPAD_AXIS_LEFTX; // the stick's x: leftx or rightx
    int x_raw = 0;                                   // the raw axes the mapping reads it from
    int y_raw = 0;
    // Both axes only ever at their ends or centre: an arcade stick, or a
    // D-pad read as a stick, whose reach says nothing of wear.
    bool digital = false;
    // How far it went towards each direction, as a gamepad value: up to
    // 32768 left and up, 32767 right and down.
    std::array<int, 4> furthest{};
    // Whether it came back from its furthest towards each direction: one
    // still on its way when the recording or its events ended may have
    // gone further.
    std::array<bool, 4> came_back{};
    // The furthest it went within each of `sectors` equal sectors of the
    // circle, clockwise from the right, in percent of full travel (at most
    // 100), from its x and y paired as SDL updated them.
    std::array<int, sectors> sector_reach{};

    // How far it went towards `direction`, in percent of its travel there.
    int reach(StickDirection direction) const;
};

// Where a stick of a gamepad mapping, read from two raw axes, went over the
// recording, in their raw values: at the start snapshot, then after each
// change of either.
struct StickPath {
    struct Point {
        int x = 0;
        int y = 0;
        // The last change of its millisecond: SDL sends a report's x and y
        // one after the other, so a position is whole once every event of
        // that millisecond is in.
        bool paired = false;
    };

    SDL_GamepadAxis x_axis = SDL_GAMEPAD_AXIS_LEFTX; // the stick's x: leftx or rightx
    int x_raw = 0;
    int y_raw = 0;
    Point start;
    std::vector<Point> points;
};

// A trigger pulled this far, in percent, and let go was released: where it
// came back to says whether it returns to rest.
constexpr int release_from_percent = 50;

// How far a trigger of a gamepad mapping was pulled.
struct TriggerReach {
    SDL_GamepadAxis element = SDL_GAMEPAD_AXIS_LEFT_TRIGGER; // lefttrigger or righttrigger
    int raw = 0;                                             // the raw axis it is read from
    int furthest_percent = 0;
    // The furthest pull of each squeeze out of its rest zone, in percent.
    std::vector<int> squeeze_peaks;
    // Where it came back to after each pull past release_from_percent, in
    // percent: the least it was pulled until it was pulled that far again,
    // or after the last such pull until the end snapshot, which counts.
    std::vector<int> release_rests;

    int squeezes() const { return static_cast<int>(squeeze_peaks.size()); }
};

// A pad that drops out and comes back this often in one recording keeps
// losing its link: a wireless pad at the edge of its range, a flat battery,
// a worn cable or port. Once is a bump of the cable.
constexpr std::size_t reconnects_for_loop = 3;

// The longest gaps between updates named with an update rate.
constexpr std::size_t longest_gaps_named = 3;

// Time between a device's updates while its sticks or triggers moved.
struct UpdateRate {
    std::uint32_t median_gap_ms = 0;
    std::uint32_t motion_ms = 0; // how long the motion it was measured over lasted, hitches too
    int median_step = 0;         // how far the axis that updated moved since its last update
    std::vector<std::uint32_t> longest_gaps_ms; // longest first, hitches included
};

// A device moving continuously at a working pad's pace that fell silent
// for a moment and came back where the motion had gone on to: an update
// lost to a crowded wireless link or a busy USB port.
struct Hitch {
    std::uint32_t from_ms = 0;
    std::uint32_t until_ms = 0;
};

// A device that sent nothing while its axes moved, and came back with one
// of them far from where it was: a jump no hand makes between two updates.
struct Dropout {
    std::uint32_t from_ms = 0;  // its last event before the silence
    std::uint32_t until_ms = 0; // its first event after it
    int axis = 0;               // the axis that jumped
    int before = 0;
    int after = 0;
};

// An axis's changes inside its rest zone while no hand moved another control
// of its device (a button, a hat, an axis out of its rest zone): a worn
// potentiometer, or a thumb resting on the stick.
struct RestingChanges {
    int min = 0;
    int max = 0;
    int events = 0;
    int reversals = 0; // changes of direction from one of them to the next
    int at_rest = 0;   // changes to the exact rest of a trigger
};

// Whether an axis's resting changes are noise by the noisy-axis rule; a
// trigger's must also come back to its rest, at least once in
// noise_changes_per_rest changes: a finger resting on a trigger holds it
// off its rest.
bool noisy(const RestingChanges &changes, bool trigger);

struct DeviceUse {
    // As at the start, else as at the end; for a device known only from its
    // events, only the instance.
    Device device;
    std::optional<Device> at_end;
    Presence presence = Presence::start_and_end;
    std::optional<JoystickGuid> guid;
    GamepadBindings bindings; // from the mapping, as SDL reads it
    // Bindings to a raw control beyond the device's counts, which SDL keeps
    // and never reads: a mapping made for another model.
    std::vector<SDL_GamepadBinding> bound_to_nothing;
    std::vector<const Event *> events; // every event that changed a control
    // How many of `events` SDL's first update of the recording sent: those
    // at the time of the device's first event, when that came within
    // first_update_within_ms. They hold the device's state at the start
    // where the start snapshot had not read it yet.
    std::size_t first_update = 0;
    // Where each control's changes are in `events`: a walk over one
    // control's changes costs those alone, however many controls a device
    // has.
    std::map<std::pair<Control, int>, std::vector<std::size_t>> control_changes;
    bool sent_input = false; // an event other than a trigger's inside its rest zone
    std::map<int, ButtonUse> buttons;
    // Triggers that stayed in their rest zone, and axes that only flickered inside their
    // rest zone as noise, are left out: no hand moved them.
    std::map<int, AxisUse> axes;
    // Axes that moved and only ever took their two ends and their centre.
    std::set<int> digital_axes;
    std::map<int, std::vector<GhostPress>> ghost_presses; // by button
    std::map<int, HatUse> hats;                           // those that changed
    // Hat -> position with opposite directions -> how often it was reported
    // (the start snapshot and each event that set it).
    std::map<int, std::map<int, int>> opposite_hat_positions;
    std::vector<StickPath> stick_paths; // the mapping's sticks read from two raw axes
    std::vector<StickReach> sticks; // the mapping's sticks that moved, each read from two raw axes
    std::vector<TriggerReach> triggers; // the mapping's triggers that were pulled
    std::optional<UpdateRate> update_rate;
    std::vector<Dropout> dropouts;
    std::vector<Hitch> hitches;
    std::map<int, RestingChanges> resting_changes; // by axis; digital axes left out
    // A pad that drops out and comes back gets a new instance: on the first
    // device the one it came back as, on that one the first.
    std::optional<std::size_t> came_back_as;
    std::optional<std::size_t> came_back_from;
    // A pad that kept dropping out and coming back, reconnects_for_loop
    // times or more: on the device the start snapshot lists, each instance
    // it came back as, in order; on each of those, that device.
    std::vector<std::size_t> reconnections;
    std::optional<std::size_t> reconnection_of;
    // Listed at the start after the joysticks the recorder held open: SDL
    // sent its input only if the recording program held it open itself.
    bool beyond_held_joysticks = false;

    // Whether the start snapshot lists it, with its controls' values.
    bool listed_at_start() const
    {
        return presence == Presence::start_and_end || presence == Presence::start_only;
    }
    // Whether the start or the end snapshot lists it, with its name, GUID
    // and counts.
    bool listed() const { return presence != Presence::events_only; }
};

// A binding slot of a player as it was at the start and at the end.
struct ChangedBinding {
    const Binding *before;
    const Binding *after;
};

// A player of the launcher's latest assignments, as the player rules judge
// and the outputs show them.
struct PlayerUse {
    const Player *player = nullptr; // as the launcher last gave it
    // The listed device it is assigned, by instance, else by GUID; in
    // Analysis::devices.
    std::optional<std::size_t> device;
    // The player as the launcher gave it at the start, when the latest are
    // the end's and the start gave a model too; null otherwise. And the
    // listed device it was assigned there.
    const Player *at_start = nullptr;
    std::optional<std::size_t> device_at_start;
    // The players assigned the same device, in their order, this one among
    // them: only this one when no other shares it, or it has none.
    std::vector<std::size_t> on_its_device;
    // The binding slots whose texts or values changed between the start and
    // the end, in slot order; none unless both give the players.
    std::vector<ChangedBinding> changed_bindings;
};

struct Analysis {
    std::vector<DeviceUse> devices; // start snapshot order, then the end's, then the rest
    // The launcher's players as it last gave them (at the end, else at the
    // start), in their order: none without a model, which gives every one.
    std::vector<PlayerUse> players;
    std::optional<std::uint32_t> event_limit_ms; // when the event limit cut the input off
    std::string platform; // where it was recorded, when a mapping or a driver says so
};

Analysis analyse(const Report &report);

// The launcher's players as an assignments line gives them; null when the
// launcher gave no model.
const Assignments *with_model(const std::optional<Assignments> &assignments);
// Whether two players are assigned one device: the same instance, or, with
// no instance, the same GUID.
bool same_assigned_device(const Player &a, const Player &b);
// "instance 3", "GUID 0300...": the device a player is assigned, as the
// launcher names it; empty for none.
std::string assigned_name(const Player &player);
// Whether a binding slot holds the same texts and values.
bool same_binding(const Binding &a, const Binding &b);
// "left trigger", "right trigger".
const char *trigger_name(const TriggerReach &trigger);

// Whether a binding of a mapping reads a control `device` does not have;
// false where its count is unknown.
bool reads_nothing(const Device &device, const SDL_GamepadBinding &binding);

// What a heading calls a device: its name, or "instance 3" for one known
// only from its events. As the report gives it, unescaped.
std::string device_title(const DeviceUse &use);

// The raw control a binding of a mapping reads.
ControlRef raw_control(const SDL_GamepadBinding &binding);

// The bindings of the device's mapping that read a raw control, in the
// mapping's order.
std::vector<const SDL_GamepadBinding *> bindings_reading(const DeviceUse &use, Control control,
                                                         int index);

// "button 0 (a)", "axis 4 (lefttrigger)", "hat 0 (dpup/dpright/...)": a raw
// control and, with a mapping, the gamepad elements it drives.
std::string control_label(const DeviceUse &use, Control control, int index);

// Where the changes of one control are in `use.events`, in order.
const std::vector<std::size_t> &changes_of(const DeviceUse &use, Control control, int index);

// A control's value in the start snapshot; nothing when the snapshot does
// not list the device, or it has no such control (a mapping may name any
// number, negative ones too).
std::optional<int> value_at_start(const DeviceUse &use, Control control, int index);

// "button 14", "axis 6", "hat 1 (up)": the raw control a binding reads.
std::string bound_control(const SDL_GamepadBinding &binding);

// "up", "right-down", "centred".
std::string hat_position(int value);

// Whether a hat position holds up with down, or left with right.
bool opposite_directions(int position);

} // namespace input_report

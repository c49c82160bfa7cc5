// Reads an input report back: every line checked against the format the
// recorder writes, in the order it writes them. One reader for every
// program of the project that reads reports.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace input_report {

// The kinds of control a device has, in the order a device line lists them
// and SDL sends a joystick's changes.
enum class Control { axis, button, hat };
constexpr std::size_t control_kind_count = 3;

// What the format says of each kind of control: one row per kind, so that
// a new kind is one more row rather than a case in every reader of it.
struct ControlKind {
    Control control;
    const char *name;   // "axis": an event line's control, a control's label
    const char *plural; // "axes": a device line's count, and texts that count them
    const char *values; // "axis_values": a device line's values
    int min;            // the values a report holds
    int max;
};

inline constexpr ControlKind control_kinds[] = {
    {Control::axis, "axis", "axes", "axis_values", -32768, 32767},
    {Control::button, "button", "buttons", "button_values", 0, 1},
    {Control::hat, "hat", "hats", "hat_values", 0, 255},
};
static_assert(std::size(control_kinds) == control_kind_count);
static_assert(std::ranges::all_of(control_kinds, [](const ControlKind &kind) {
    return &kind - control_kinds == static_cast<std::ptrdiff_t>(kind.control);
}));

// The row of `control`.
inline const ControlKind &control_kind(Control control)
{
    return control_kinds[static_cast<std::size_t>(control)];
}

// "axis 4": a control by its kind and number.
inline std::string control_name(Control control, int index)
{
    return control_kind(control).name + (" " + std::to_string(index));
}

// One control of a device: a button, an axis or a hat and its number.
struct ControlRef {
    Control control = Control::button;
    int index = 0;
};

// What a snapshot holds of one kind of a device's controls.
struct Controls {
    int count = 0;           // negative where SDL could not count them
    std::vector<int> values; // by index; none where the count is not known
};

struct Device {
    std::uint32_t instance = 0;
    std::string name;
    std::string guid;
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    bool mapped = false;
    std::string mapping;
    std::array<Controls, control_kind_count> by_kind{}; // by Control

    Controls &controls(Control control) { return by_kind[static_cast<std::size_t>(control)]; }
    const Controls &controls(Control control) const
    {
        return by_kind[static_cast<std::size_t>(control)];
    }
};

// Whether the recorder could open the device for its snapshot: for one it
// could not, it writes no axes, no buttons and no hats, whose counts are
// then unknown.
inline bool opened_for_snapshot(const Device &device)
{
    return std::any_of(device.by_kind.begin(), device.by_kind.end(),
                       [](const Controls &controls) { return controls.count != 0; });
}

struct Binding {
    int slot = 0;
    std::string keyboard;
    std::string gamepad;
    std::int32_t key_value = 0;
    std::int32_t pad_value = 0;
};

struct Player {
    int player = 0;
    std::int32_t source = 0;
    std::uint32_t instance = 0;
    std::string name;
    std::string guid;
    std::vector<Binding> bindings;
};

struct Assignments {
    bool model_available = false;
    std::vector<Player> players; // none without a model, else 8
};

struct Event {
    std::uint32_t elapsed_ms = 0;
    Control control = Control::button;
    std::uint32_t instance = 0;
    std::uint32_t index = 0;
    std::int32_t value = 0;
};

// What a report holds, as far as it was read. Texts that were not UTF-8 in
// the file hold U+FFFD for each byte that was not.
struct Report {
    std::uint32_t duration_ms = 0; // 0 when the header could not be read
    std::string config_path;
    std::string keybinds_path;
    std::vector<Device> start_devices;
    // The start enumeration line was read, and every device line it counts:
    // only then do the start's devices say which were there at the start.
    bool start_snapshot = false;
    std::optional<Assignments> begin;
    std::vector<Event> events;
    std::optional<Assignments> end;
    std::vector<Device> end_devices;
    // The end enumeration line was read, every device line it counts, and the
    // complete line after them: only a finished report's whole end snapshot
    // says which devices were there at the end, since one cut off or damaged
    // inside it lacks some.
    bool end_snapshot = false;
    // Every event line was read: the report went on past them, and no line
    // among them was lost. Only then does a device without events say it
    // sent nothing.
    bool events_whole = false;
    bool complete = false; // the complete line was read
    std::uint32_t elapsed_ms = 0;
    std::uint32_t dropped = 0;
};

enum class Verdict {
    valid,      // finished and well formed
    unfinished, // well formed as far as it goes, but it stops early
    invalid,    // something in it is not as the recorder writes it
    unreadable, // the file could not be opened or read
};

struct Reading {
    Verdict verdict = Verdict::unreadable;
    std::size_t line = 0; // where the first problem is; 0 for the file as a whole
    std::string problem;  // the first problem; the system's reason when unreadable
    // Lines left out of `report` because of a problem: the reader takes up
    // the report again at the next line that fits, so one damaged line does
    // not hide the rest.
    std::size_t lines_skipped = 0;
    // What was accepted although the recorder never writes it, such as line
    // ends converted after recording.
    std::vector<std::string> notes;
    Report report; // every line that could be read
};

// Lines longer than this are refused rather than read into memory.
constexpr std::size_t max_line_bytes = 1 << 20;

Reading read_report(std::istream &in);
// The report at `path`, a UTF-8 path on every platform; unreadable, with
// the system's reason, when it cannot be opened or read.
Reading read_report_file(const char *path);

} // namespace input_report

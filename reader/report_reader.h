// Reads an input report back: every line checked against the format the
// recorder writes, in the order it writes them. One reader for every
// program of the project that reads reports.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace input_report {

struct Device {
    std::uint32_t instance = 0;
    std::string name;
    std::string guid;
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    bool mapped = false;
    std::string mapping;
    int axes = 0;
    int buttons = 0;
    int hats = 0;
    std::vector<int> axis_values;
    std::vector<int> button_values;
    std::vector<int> hat_values;
};

// Whether the recorder could open the device for its snapshot: for one it
// could not, it writes no axes, no buttons and no hats, whose counts are
// then unknown.
inline bool opened_for_snapshot(const Device &device)
{
    return device.axes || device.buttons || device.hats;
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

enum class Control { axis, hat, button };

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
    std::optional<Assignments> begin;
    std::vector<Event> events;
    std::optional<Assignments> end;
    std::vector<Device> end_devices;
    // The end enumeration line was read, and the complete line after it: only
    // a finished report's end snapshot says which devices were there at the
    // end, since one cut off inside it lacks the devices after the cut.
    bool end_snapshot = false;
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

#include "live_lines.h"
#include "hat_directions.h"
#include "text_columns.h"
#include "visible_text.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace {

using input_report::hat_direction_name;
using input_report::hat_directions;
using input_report::HatDirection;

constexpr char nothing_found[] =
    "No controller found. Connect the controller, then run input_report again.";
constexpr int indent = 2;
constexpr int widest_name = 22;       // columns; a longer name is cut
constexpr int widest_short_name = 12; // the same on a line with every device
constexpr std::size_t shown_devices = 4;

// Safe, valid UTF-8 text cut to `columns`, "..." in the last three when cut.
std::string cut(const std::string &text, int columns)
{
    std::size_t at = 0;
    std::size_t fits = 0; // the bytes that fit with "..." after them
    int used = 0;
    while (at < text.size()) {
        used += columns_of(next_code_point(text, at));
        if (used <= columns - 3) {
            fits = at;
        }
        if (used > columns) {
            return text.substr(0, fits) + "...";
        }
    }
    return text;
}

// `text` broken between words into lines narrower than `width` columns,
// each after the first indented; a word wider than a line is broken where
// the line ends.
std::vector<std::string> wrapped(const std::string &text, int width)
{
    const int room = width - 1;
    std::vector<std::string> lines{""};
    int used = 0;      // the columns of the last line
    bool fresh = true; // the last line holds no word yet
    const auto next_line = [&] {
        lines.push_back(std::string(indent, ' '));
        used = indent;
        fresh = true;
    };
    for (std::size_t at = 0;;) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        if (!fresh) {
            if (used + 1 + columns_in(word) > room) {
                next_line();
            } else {
                lines.back() += ' ';
                ++used;
            }
        }
        for (std::size_t from = 0; from < word.size();) {
            std::size_t after = from;
            const int columns = columns_of(next_code_point(word, after));
            if (!fresh && used + columns > room) {
                next_line();
            }
            lines.back().append(word, from, after - from);
            used += columns;
            fresh = false;
            from = after;
        }
        if (end == text.size()) {
            return lines;
        }
        at = end + 1;
    }
}

std::string directions_text(Uint8 missing)
{
    std::string text;
    // Up and down first, as a player says them.
    for (const Uint8 bit : {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT}) {
        if (missing & bit) {
            text += (text.empty() ? "" : "/") + std::string(hat_direction_name(bit));
        }
    }
    return text;
}

// A control not done yet, a stick or hat with its missing directions.
std::string to_do_name(const ControlProgress &control)
{
    return control.directions && control.reached
               ? control.name + " " + directions_text(control.directions & ~control.reached)
               : control.name;
}

std::vector<std::string> left_to_do(const DeviceProgress &device)
{
    std::vector<std::string> names;
    for (const ControlProgress &control : device.controls) {
        if (!control.done()) {
            names.push_back(to_do_name(control));
        }
    }
    return names;
}

std::string joined(const std::vector<std::string> &names, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += (i ? ", " : "") + names[i];
    }
    return text;
}

// As many names as fit in `columns`, then how many more there are; empty
// when not even the first fits.
std::string fitted_list(const std::vector<std::string> &names, int columns)
{
    std::string text;
    int used = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = (i ? ", " : "") + names[i];
        const std::size_t after = names.size() - i - 1;
        const std::string more = after ? ", " + std::to_string(after) + " more" : "";
        used += columns_in(name);
        if (used + static_cast<int>(more.size()) > columns) {
            return i ? text + ", " + std::to_string(after + 1) + " more" : "";
        }
        text += name;
    }
    return text;
}

std::string gamepad_state(const DeviceProgress &device, int columns)
{
    const std::vector<std::string> names = left_to_do(device);
    const std::size_t total = device.controls.size();
    if (names.empty()) {
        return "all " + std::to_string(total) + " done";
    }
    const std::string done =
        std::to_string(total - names.size()) + "/" + std::to_string(total) + " done";
    const std::string to_do = ", to do: ";
    const std::string list =
        fitted_list(names, columns - static_cast<int>(done.size() + to_do.size()));
    return list.empty() ? done : done + to_do + list;
}

// Done and in all, by kind of control; a hat counts its four directions.
struct Counts {
    int done[5] = {};
    int totals[5] = {};
};

Counts counts_of(const DeviceProgress &device)
{
    Counts counts;
    for (const ControlProgress &control : device.controls) {
        if (control.kind == ControlProgress::hat) {
            for (const HatDirection &direction : hat_directions) {
                ++counts.totals[ControlProgress::hat];
                counts.done[ControlProgress::hat] += (control.reached & direction.bit) != 0;
            }
        } else {
            counts.totals[control.kind] += 1;
            counts.done[control.kind] += control.done();
        }
    }
    return counts;
}

std::string joystick_state(const DeviceProgress &device)
{
    const Counts counts = counts_of(device);
    const struct {
        ControlProgress::Kind kind;
        const char *name;
    } counted[] = {{ControlProgress::button, "buttons"},
                   {ControlProgress::axis, "axes"},
                   {ControlProgress::hat, "hat directions"}};
    std::string text;
    for (const auto &kind : counted) {
        if (counts.totals[kind.kind]) {
            text += (text.empty() ? "" : ", ") + std::string(kind.name) + " " +
                    std::to_string(counts.done[kind.kind]) + "/" +
                    std::to_string(counts.totals[kind.kind]);
        }
    }
    return text;
}

std::string name_of(const DeviceProgress &device)
{
    return device.name.empty() ? "(no name)" : visible_text(device.name);
}

// No device listed at the start. One listed that the recording could not
// open has a line of its own that says so.
bool nothing_found_at_start(const std::vector<DeviceProgress> &devices)
{
    return std::all_of(devices.begin(), devices.end(), [](const DeviceProgress &device) {
        return device.recording == DeviceProgress::late;
    });
}

// What the live line says of a device that is not recorded.
const char *not_recorded_line(DeviceProgress::Recording recording)
{
    return recording == DeviceProgress::late
               ? "not recorded (too late): run again with it connected"
               : "could not be opened: not recorded";
}

// A device's progress in few words, for the one line of a console that
// cannot move its cursor: its name cut short and the controls done of all.
std::string short_progress(const DeviceProgress &device)
{
    const std::string name = cut(name_of(device), widest_short_name) + " ";
    if (device.recording != DeviceProgress::recorded) {
        return name + "not recorded";
    }
    const Counts counts = counts_of(device);
    return name +
           std::to_string(std::accumulate(std::begin(counts.done), std::end(counts.done), 0)) +
           "/" +
           std::to_string(std::accumulate(std::begin(counts.totals), std::end(counts.totals), 0));
}

// What a device's closing line says after its name.
std::string closing_words(const DeviceProgress &device)
{
    if (device.recording == DeviceProgress::late) {
        return "connected too late, not recorded. Run again with it connected.";
    }
    if (device.recording == DeviceProgress::not_opened) {
        return "could not be opened, not recorded.";
    }
    // Never touched, and touched but not taken all the way: a control the
    // player missed reads apart from one that may be worn or short of range.
    std::vector<std::string> never;
    std::vector<std::string> partly;
    for (const ControlProgress &control : device.controls) {
        if (!control.done()) {
            (control.touched ? partly : never).push_back(to_do_name(control));
        }
    }
    if (never.empty() && partly.empty()) {
        return "everything used.";
    }
    std::string text = never.empty() ? "" : "not used: " + joined(never, never.size());
    if (!partly.empty()) {
        text += (text.empty() ? "" : "; ") + std::string("not all the way: ") +
                joined(partly, partly.size());
    }
    return text + ".";
}

} // namespace

std::string seconds_left_line(unsigned seconds)
{
    return "Recording: " + std::to_string(seconds) + " s left";
}

std::vector<std::string> device_lines(const std::vector<DeviceProgress> &devices, int width)
{
    const int last_column = width - 1;
    std::vector<std::string> lines;
    if (nothing_found_at_start(devices)) {
        lines.push_back(cut(std::string(indent, ' ') + nothing_found, last_column));
    }
    // The names in one column as wide as the widest shown: the rest of the
    // line is for what is left to do.
    std::vector<std::string> names;
    int name_columns = 0;
    for (std::size_t i = 0; i < devices.size() && i < shown_devices; ++i) {
        names.push_back(cut(name_of(devices[i]), widest_name));
        name_columns = std::max(name_columns, columns_in(names.back()));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const DeviceProgress &device = devices[i];
        std::string line =
            std::string(indent, ' ') + names[i] +
            std::string(static_cast<std::size_t>(name_columns + 2 - columns_in(names[i])), ' ');
        const int room = last_column - columns_in(line);
        line += device.recording != DeviceProgress::recorded ? not_recorded_line(device.recording)
                : device.mapped                              ? gamepad_state(device, room)
                                                             : joystick_state(device);
        lines.push_back(cut(line, last_column));
    }
    if (devices.size() > shown_devices) {
        lines.push_back(std::string(indent, ' ') + "and " +
                        std::to_string(devices.size() - shown_devices) + " more");
    }
    return lines;
}

std::string nothing_found_news(const std::vector<DeviceProgress> &devices)
{
    return nothing_found_at_start(devices) ? nothing_found : "";
}

std::string countdown_with_progress(const std::vector<DeviceProgress> &devices, unsigned seconds,
                                    int width)
{
    const std::string countdown = seconds_left_line(seconds) + "  ";
    std::vector<std::string> progress;
    progress.reserve(devices.size());
    for (const DeviceProgress &device : devices) {
        progress.push_back(short_progress(device));
    }
    const std::string list = fitted_list(progress, width - 1 - columns_in(countdown));
    return list.empty() ? seconds_left_line(seconds) : countdown + list;
}

std::vector<std::string> closing_lines(const std::vector<DeviceProgress> &devices, int width,
                                       bool news_said)
{
    std::vector<std::string> lines;
    if (nothing_found_at_start(devices) && !news_said) {
        lines = wrapped(nothing_found, width);
    }
    for (const DeviceProgress &device : devices) {
        // The whole name: these lines are read out or pasted.
        const std::vector<std::string> said =
            wrapped(name_of(device) + ": " + closing_words(device), width);
        lines.insert(lines.end(), said.begin(), said.end());
    }
    return lines;
}

std::vector<std::string> held_up_lines(const std::vector<HeldUp> &spans, int width)
{
    if (spans.empty()) {
        return {};
    }
    // Tenths of a second, taking in the whole span.
    const auto seconds = [](Uint64 ms, Uint64 round_up) {
        const Uint64 tenths = (ms + round_up) / 100;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
    };
    std::string text = "Input may be missing";
    for (std::size_t i = 0; i < spans.size(); ++i) {
        text += std::string(i ? " and" : "") + " from " + seconds(spans[i].from_ms, 0) + " to " +
                seconds(spans[i].to_ms, 99);
    }
    return wrapped(text + " of the recording, as the program was held up: run it again.", width);
}

std::string shown_name(const std::string &name, int columns)
{
    return cut(visible_text(name), columns);
}

/*
 * Applies one line of words to a PadState and leaves its other controls alone, so a caller builds
 * up a pad's state line by line. Names are looked up in three tables: two give the bit to set or
 * clear, for buttons and for directions, and the third gives the field to write. A refused line
 * leaves the state as it was and puts the reason in `error`.
 */
#include "pad_script.h"

#include <charconv>
#include <cstdint>
#include <sstream>

namespace {

struct ButtonName {
    std::string_view name;
    std::uint32_t bit;
};

// SDL's names, each on the pad's button at its place: a is the bottom face
// button (cross), b the right one (circle), and so on.
constexpr ButtonName buttons[] = {
    {"a", pad_cross},         {"b", pad_circle},         {"x", pad_square},
    {"y", pad_triangle},      {"back", pad_share},       {"guide", pad_ps},
    {"start", pad_options},   {"leftstick", pad_l3},     {"rightstick", pad_r3},
    {"leftshoulder", pad_l1}, {"rightshoulder", pad_r1}, {"touchpad", pad_touchpad},
};

struct DirectionName {
    std::string_view name;
    std::uint8_t bit;
};

constexpr DirectionName directions[] = {
    {"dpup", pad_up},
    {"dpdown", pad_down},
    {"dpleft", pad_left},
    {"dpright", pad_right},
};

struct AxisName {
    std::string_view name;
    std::uint8_t PadState::*value;
};

constexpr AxisName axes[] = {
    {"leftx", &PadState::left_x},
    {"lefty", &PadState::left_y},
    {"rightx", &PadState::right_x},
    {"righty", &PadState::right_y},
    {"lefttrigger", &PadState::left_trigger},
    {"righttrigger", &PadState::right_trigger},
};

// False if neither table has the name, with `state` unchanged. Pressing a held button or releasing
// a free one still returns true.
bool set_button(std::string_view name, bool down, PadState &state)
{
    for (const auto &button : buttons) {
        if (button.name == name) {
            state.buttons = down ? (state.buttons | button.bit) : (state.buttons & ~button.bit);
            return true;
        }
    }
    for (const auto &direction : directions) {
        if (direction.name == name) {
            state.directions = static_cast<std::uint8_t>(
                down ? (state.directions | direction.bit) : (state.directions & ~direction.bit));
            return true;
        }
    }
    return false;
}

} // namespace

ScriptLine apply_script_line(std::string_view line, PadState &state, std::string &error)
{
    std::istringstream words{std::string(line)};
    std::string verb, name, value, extra;
    // A missing word stays empty, and the checks below count words that way: `press a` leaves
    // `value` empty, while `axis leftx 10 5` fills `extra` and is refused.
    words >> verb >> name >> value >> extra;
    if (verb.empty() || verb[0] == '#') {
        return ScriptLine::nothing;
    }
    if ((verb == "press" || verb == "release") && !name.empty() && value.empty()) {
        if (set_button(name, verb == "press", state)) {
            return ScriptLine::change;
        }
        error = "no button " + name;
        return ScriptLine::bad;
    }
    if (verb == "axis" && !value.empty() && extra.empty()) {
        for (const auto &axis : axes) {
            if (axis.name != name) {
                continue;
            }
            unsigned number = 0;
            const auto [end, failure] =
                std::from_chars(value.data(), value.data() + value.size(), number);
            // The whole word must be a number: 12x stops `end` at the x, -5 fails because the type
            // is unsigned, and 300 parses but is over 255.
            if (failure != std::errc{} || end != value.data() + value.size() || number > 255) {
                error = "axis " + name + " takes 0 to 255, not " + value;
                return ScriptLine::bad;
            }
            state.*axis.value = static_cast<std::uint8_t>(number);
            return ScriptLine::change;
        }
        error = "no axis " + name;
        return ScriptLine::bad;
    }
    error = "not a line of a pad's script: " + std::string(line);
    return ScriptLine::bad;
}

#include "gamepad_mapping.h"

#include <SDL3/SDL_joystick.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <set>
#include <utility>

namespace input_report {
namespace {

// SDL's fixed buffers for either side of an element; a longer side ends the
// reading, and the elements read until then stay. SDL 3.4 has room for 128
// on the control's side, where 3.2 has 20: only a hint's value is that long
// ("hint:!SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1"), and 3.4 reads on past
// it where 3.2 stops. The report names SDL's major version only, so this
// reads as 3.2 does; SDL's own mappings, 3.4's database and those it makes
// for its HIDAPI drivers, put their hints last, and read the same either way.
constexpr std::size_t side_size = 20;

// std::isdigit is undefined for negative values, which a non-ASCII byte can have as a plain char;
// hence the cast.
bool digit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// One "element:control" pair; false when SDL ignores it (a field such as
// "platform", or a control it does not know).
bool binding(const char *element, const char *control, bool labels, SDL_GamepadBinding &bind)
{
    // A false return can leave `bind` half filled, so it may be used only after true.
    std::memset(&bind, 0, sizeof bind);
    char half_output = 0;
    if (*element == '+' || *element == '-') {
        half_output = *element++;
    }
    const SDL_GamepadAxis axis = SDL_GetGamepadAxisFromString(element);
    SDL_GamepadButton button = SDL_GetGamepadButtonFromString(element);
    if (labels) {
        // A mapping made for button labels: SDL swaps the face buttons.
        switch (button) {
        case SDL_GAMEPAD_BUTTON_SOUTH:
            button = SDL_GAMEPAD_BUTTON_EAST;
            break;
        case SDL_GAMEPAD_BUTTON_EAST:
            button = SDL_GAMEPAD_BUTTON_SOUTH;
            break;
        case SDL_GAMEPAD_BUTTON_WEST:
            button = SDL_GAMEPAD_BUTTON_NORTH;
            break;
        case SDL_GAMEPAD_BUTTON_NORTH:
            button = SDL_GAMEPAD_BUTTON_WEST;
            break;
        default:
            break;
        }
    }
    if (axis != SDL_GAMEPAD_AXIS_INVALID) {
        bind.output_type = SDL_GAMEPAD_BINDTYPE_AXIS;
        bind.output.axis.axis = axis;
        const bool trigger =
            axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
        // A range may run downwards: "leftx" is -32768 to 32767, "+leftx" 0 to 32767 and "-leftx"
        // 0 to -32768. Triggers have no negative half, so theirs is 0 to 32767 whatever the sign.
        bind.output.axis.axis_min = trigger || half_output ? 0 : SDL_JOYSTICK_AXIS_MIN;
        bind.output.axis.axis_max =
            !trigger && half_output == '-' ? SDL_JOYSTICK_AXIS_MIN : SDL_JOYSTICK_AXIS_MAX;
    } else if (button != SDL_GAMEPAD_BUTTON_INVALID) {
        bind.output_type = SDL_GAMEPAD_BINDTYPE_BUTTON;
        bind.output.button = button;
    } else {
        return false;
    }

    char half_input = 0;
    if (*control == '+' || *control == '-') {
        half_input = *control++;
    }
    const std::size_t length = std::strlen(control);
    const bool invert = length > 0 && control[length - 1] == '~';
    if (control[0] == 'a' && digit(control[1])) {
        bind.input_type = SDL_GAMEPAD_BINDTYPE_AXIS;
        bind.input.axis.axis = SDL_atoi(control + 1);
        bind.input.axis.axis_min = half_input ? 0 : SDL_JOYSTICK_AXIS_MIN;
        bind.input.axis.axis_max =
            half_input == '-' ? SDL_JOYSTICK_AXIS_MIN : SDL_JOYSTICK_AXIS_MAX;
        // Swapping the ends is the whole inversion, since gamepad_axis_value accepts a falling
        // range: "a2~" reads axis 2 from 32767 to -32768, "+a2~" from 32767 to 0. SDL_atoi has
        // stopped at the '~', so the index is not affected.
        if (invert) {
            std::swap(bind.input.axis.axis_min, bind.input.axis.axis_max);
        }
    } else if (control[0] == 'b' && digit(control[1])) {
        bind.input_type = SDL_GAMEPAD_BINDTYPE_BUTTON;
        bind.input.button = SDL_atoi(control + 1);
    } else if (control[0] == 'h' && digit(control[1]) && control[2] == '.' && digit(control[3])) {
        // The dot must follow a single digit, so "h0.4" is hat 0 with mask 4 (down), while "h10.4"
        // is ignored.
        bind.input_type = SDL_GAMEPAD_BINDTYPE_HAT;
        bind.input.hat.hat = SDL_atoi(control + 1);
        bind.input.hat.hat_mask = SDL_atoi(control + 3);
    } else {
        return false;
    }
    return true;
}

// A binding as one sortable key: SDL leaves out a binding equal to one it
// has, as another name for the same element, and a set of keys finds one
// among many bindings at once.
std::array<int, 8> key(const SDL_GamepadBinding &binding)
{
    // Places that a type does not use stay 0. Both types are part of the key, so button 3 and axis
    // 3 cannot be taken for each other.
    std::array<int, 8> key{binding.input_type, binding.output_type};
    switch (binding.input_type) {
    case SDL_GAMEPAD_BINDTYPE_BUTTON:
        key[2] = binding.input.button;
        break;
    case SDL_GAMEPAD_BINDTYPE_AXIS:
        key[2] = binding.input.axis.axis;
        key[3] = binding.input.axis.axis_min;
        key[4] = binding.input.axis.axis_max;
        break;
    default:
        key[2] = binding.input.hat.hat;
        key[3] = binding.input.hat.hat_mask;
        break;
    }
    if (binding.output_type == SDL_GAMEPAD_BINDTYPE_BUTTON) {
        key[5] = binding.output.button;
    } else {
        key[5] = binding.output.axis.axis;
        key[6] = binding.output.axis.axis_min;
        key[7] = binding.output.axis.axis_max;
    }
    return key;
}

// The raw control a binding reads, by its index.
int input_index(const SDL_GamepadBinding &binding)
{
    // binding() makes only button, axis and hat inputs, so what is neither of the first two is
    // read as a hat.
    switch (binding.input_type) {
    case SDL_GAMEPAD_BINDTYPE_BUTTON:
        return binding.input.button;
    case SDL_GAMEPAD_BINDTYPE_AXIS:
        return binding.input.axis.axis;
    default:
        break;
    }
    return binding.input.hat.hat;
}

} // namespace

std::vector<SDL_GamepadBinding> gamepad_bindings(const std::string &mapping)
{
    std::vector<SDL_GamepadBinding> bindings;
    // The GUID and the name come first; SDL trims white space around the rest.
    const std::size_t first = mapping.find(',');
    // Without a first comma the second search must not run: npos + 1 wraps to 0 and would start
    // again from the front. Fewer than two commas give an empty result.
    const std::size_t second = first == std::string::npos ? first : mapping.find(',', first + 1);
    if (second == std::string::npos) {
        return bindings;
    }
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::string elements = mapping.substr(second + 1);
    while (!elements.empty() && space(elements.front())) {
        elements.erase(0, 1);
    }
    while (!elements.empty() && space(elements.back())) {
        elements.pop_back();
    }
    // Searched for in the whole text before the scan, because the hint may stand after the face
    // buttons it changes.
    const bool labels =
        elements.find(",hint:SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1") != std::string::npos;
    std::set<std::array<int, 8>> known;
    const auto add = [&](const char *element, const char *control) {
        SDL_GamepadBinding bind;
        // insert() tells through `second` whether the key was new, so the first of several equal
        // bindings stays, in the mapping's order. The && keeps key() away from a rejected binding.
        if (binding(element, control, labels, bind) && known.insert(key(bind)).second) {
            bindings.push_back(bind);
        }
    };
    // SDL's own scan: a colon or a comma only moves the write position back
    // to the start of a side, and spaces are skipped wherever they are.
    char element[side_size + 1] = {};
    // The extra byte keeps a full side of 20 characters zero-terminated.
    char control[side_size + 1] = {};
    std::size_t at = 0;
    bool in_element = true;
    for (const char c : elements) {
        if (c == ':') {
            // The buffer is not cleared, so a second colon writes over the earlier control:
            // "a:b12:b3" leaves "b32". A comma does clear both sides.
            at = 0;
            in_element = false;
        } else if (c == ',') {
            add(element, control);
            std::memset(element, 0, sizeof element);
            std::memset(control, 0, sizeof control);
            at = 0;
            in_element = true;
        } else if (c != ' ') {
            if (at == side_size) {
                return bindings;
            }
            (in_element ? element : control)[at++] = c;
        }
    }
    // The last pair needs no comma after it and is added here; after a closing comma both sides
    // are empty.
    if (element[0] || control[0]) {
        add(element, control);
    }
    return bindings;
}

std::string element_name(const SDL_GamepadBinding &binding)
{
    if (binding.output_type == SDL_GAMEPAD_BINDTYPE_BUTTON) {
        const char *name = SDL_GetGamepadStringForButton(binding.output.button);
        return name ? name : "?";
    }
    const char *name = SDL_GetGamepadStringForAxis(binding.output.axis.axis);
    // A lower end of 0 marks half an axis, except on triggers, whose whole range starts there. The
    // upper end gives the sign: 0 to -32768 on the left x axis is "-leftx".
    const bool half = binding.output.axis.axis_min == 0 &&
                      binding.output.axis.axis != SDL_GAMEPAD_AXIS_LEFT_TRIGGER &&
                      binding.output.axis.axis != SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
    const std::string sign = !half ? "" : binding.output.axis.axis_max > 0 ? "+" : "-";
    return sign + (name ? name : "?");
}

GamepadBindings::GamepadBindings(std::vector<SDL_GamepadBinding> all) : bindings(std::move(all))
{
    // The index holds places in the list, not pointers, so it stays right when the object is
    // copied or moved.
    for (std::size_t b = 0; b < bindings.size(); ++b) {
        by_input[{bindings[b].input_type, input_index(bindings[b])}].push_back(b);
    }
}

// The bindings come in the mapping's order, and the pointers are good only while this object keeps
// its list. A control that nothing reads gives an empty vector.
std::vector<const SDL_GamepadBinding *> GamepadBindings::reading(SDL_GamepadBindingType type,
                                                                 int index) const
{
    std::vector<const SDL_GamepadBinding *> found;
    const auto at = by_input.find({type, index});
    if (at != by_input.end()) {
        for (const std::size_t b : at->second) {
            found.push_back(&bindings[b]);
        }
    }
    return found;
}

// One raw axis can drive buttons as well; those bindings are passed over, and the first one to a
// gamepad axis wins. Null when there is none.
const SDL_GamepadBinding *axis_binding(const GamepadBindings &bindings, int axis)
{
    for (const SDL_GamepadBinding *binding : bindings.reading(SDL_GAMEPAD_BINDTYPE_AXIS, axis)) {
        if (binding->output_type == SDL_GAMEPAD_BINDTYPE_AXIS) {
            return binding;
        }
    }
    return nullptr;
}

// Bindings that feed the element from a button or a hat are skipped, so the result has an axis
// range on both sides, as gamepad_axis_value needs.
const SDL_GamepadBinding *element_binding(const GamepadBindings &bindings, SDL_GamepadAxis element)
{
    for (const SDL_GamepadBinding &binding : bindings) {
        if (binding.output_type == SDL_GAMEPAD_BINDTYPE_AXIS &&
            binding.output.axis.axis == element &&
            binding.input_type == SDL_GAMEPAD_BINDTYPE_AXIS) {
            return &binding;
        }
    }
    return nullptr;
}

// Accepts null, so a result of axis_binding can go straight in. The output is read as an axis
// without looking at its type, so a binding to a button must not be passed.
bool is_trigger(const SDL_GamepadBinding *binding)
{
    return binding && (binding->output.axis.axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ||
                       binding->output.axis.axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
}

int gamepad_axis_value(const SDL_GamepadBinding &binding, int value)
{
    // A full span on both sides multiplies to 65535 * 65535, too much for a 32-bit int, hence long
    // long.
    const long long in_low = binding.input.axis.axis_min;
    const long long in_span = binding.input.axis.axis_max - in_low;
    const long long out_low = binding.output.axis.axis_min;
    const long long out_high = binding.output.axis.axis_max;
    if (!in_span) {
        return static_cast<int>(out_low);
    }
    // Linear, rounded towards zero: a raw 0 on a full axis mapped to a trigger gives 32768 * 32767
    // / 65535 = 16383. A falling input range has a negative span, which cancels the negative
    // difference.
    const long long out = out_low + (value - in_low) * (out_high - out_low) / in_span;
    // A half-axis input can get values outside its range: -100 on 0 to 32767 is held at the low
    // end. std::clamp needs its bounds in order, so a falling output range is sorted first.
    return static_cast<int>(
        std::clamp(out, std::min(out_low, out_high), std::max(out_low, out_high)));
}

} // namespace input_report

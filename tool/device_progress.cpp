#include "device_progress.h"
#include "hat_directions.h"
#include "trigger_touch.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

using input_report::all_hat_directions;
using input_report::trigger_threshold;
using input_report::trigger_touched;

namespace {

// What a player reads on the face buttons, by SDL_GamepadButtonLabel.
constexpr const char *label_names[] = {nullptr, "A",      "B",      "X",       "Y",
                                       "Cross", "Circle", "Square", "Triangle"};

// Each of SDL's gamepad buttons in a player's words, in SDL_GamepadButton's
// order; the face buttons' labels go first where SDL knows them. Null for
// the buttons the system may take for itself, which a player may press and
// the program never see: the guide button opens the system's or a
// launcher's overlay, the share or capture button (SDL's first
// additional button) takes a screenshot. They are never asked for, so
// "everything used" can always be reached.
constexpr const char *button_words[] = {
    "bottom face button",
    "right face button",
    "left face button",
    "top face button",
    "left middle button",  // back; by the maker's name where SDL knows the type
    nullptr,               // guide
    "right middle button", // start; as back
    "left stick click",
    "right stick click",
    "left shoulder button",
    "right shoulder button",
    "D-pad up",
    "D-pad down",
    "D-pad left",
    "D-pad right",
    nullptr, // share or capture
    "upper right paddle",
    "upper left paddle",
    "lower right paddle",
    "lower left paddle",
    "touchpad click",
    "extra button 2",
    "extra button 3",
    "extra button 4",
    "extra button 5",
    "extra button 6",
};
static_assert(std::size(button_words) == SDL_GAMEPAD_BUTTON_COUNT);

// A stick by its x axis (its y axis is the next), a trigger by its axis;
// null for a stick's y axis.
constexpr const char *axis_words[] = {"left stick", nullptr,        "right stick",
                                      nullptr,      "left trigger", "right trigger"};
static_assert(std::size(axis_words) == SDL_GAMEPAD_AXIS_COUNT);

// The two middle buttons (SDL's back and start) as the makers name them on
// the pads SDL tells apart by type, in SDL_GamepadType's order; null where
// SDL knows no type or the pad has no such button, and the button's place
// names it. The rows go on past the types of older headers: SDL keeps its
// types' values from one release to the next, and a program built against
// SDL 3.2 that runs on 3.4 gets 3.4's types from SDL_GetGamepadType(). The
// assert fails the build once SDL adds a type this table lacks.
constexpr struct {
    const char *back;
    const char *start;
} middle_buttons[] = {
    {nullptr, nullptr},    // unknown
    {nullptr, nullptr},    // standard
    {"Back", "Start"},     // Xbox 360
    {"View", "Menu"},      // Xbox One and later
    {"Select", "Start"},   // PlayStation 3
    {"Share", "Options"},  // PlayStation 4
    {"Create", "Options"}, // PlayStation 5
    {"minus", "plus"},     // Switch Pro
    {"minus", "plus"},     // Joy-Con, left
    {"minus", "plus"},     // Joy-Con, right
    {"minus", "plus"},     // Joy-Con pair
    {nullptr, "Start"},    // GameCube (SDL 3.4): no back button
    {nullptr, nullptr},    // Steam (later 3.4): pads that name them differently
};
static_assert(SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR == 10, "SDL's types moved");
static_assert(std::size(middle_buttons) >= SDL_GAMEPAD_TYPE_COUNT,
              "a gamepad type SDL added has no row in middle_buttons");

std::string button_name(SDL_Gamepad *gamepad, SDL_GamepadButton button)
{
    const SDL_GamepadButtonLabel label = SDL_GetGamepadButtonLabel(gamepad, button);
    if (label > SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN && label <= SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE) {
        return label_names[label];
    }
    if (button == SDL_GAMEPAD_BUTTON_BACK || button == SDL_GAMEPAD_BUTTON_START) {
        const int type = SDL_GetGamepadType(gamepad);
        const auto &names =
            middle_buttons[type >= 0 && type < static_cast<int>(std::size(middle_buttons)) ? type
                                                                                           : 0];
        if (const char *name = button == SDL_GAMEPAD_BUTTON_BACK ? names.back : names.start) {
            return name;
        }
    }
    return button_words[button];
}

// The binding that makes a raw axis the gamepad's `trigger`, if one does.
std::optional<SDL_GamepadBinding> raw_axis_of(SDL_Gamepad *gamepad, SDL_GamepadAxis trigger)
{
    int count = 0;
    SDL_GamepadBinding **bindings = SDL_GetGamepadBindings(gamepad, &count);
    std::optional<SDL_GamepadBinding> found;
    for (int i = 0; bindings && i < count; ++i) {
        const SDL_GamepadBinding &binding = *bindings[i];
        if (binding.input_type == SDL_GAMEPAD_BINDTYPE_AXIS &&
            binding.output_type == SDL_GAMEPAD_BINDTYPE_AXIS &&
            binding.output.axis.axis == trigger) {
            found = binding;
        }
    }
    SDL_free(bindings);
    return found;
}

std::vector<ControlProgress> gamepad_controls(SDL_Gamepad *gamepad)
{
    std::vector<ControlProgress> controls;
    for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; ++button) {
        const auto named = static_cast<SDL_GamepadButton>(button);
        if (button_words[button] && SDL_GamepadHasButton(gamepad, named)) {
            controls.push_back({ControlProgress::button, button, button_name(gamepad, named)});
        }
    }
    for (SDL_GamepadAxis x : {SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_RIGHTX}) {
        const auto y = static_cast<SDL_GamepadAxis>(x + 1);
        const Uint8 directions =
            (SDL_GamepadHasAxis(gamepad, x) ? SDL_HAT_LEFT | SDL_HAT_RIGHT : 0) |
            (SDL_GamepadHasAxis(gamepad, y) ? SDL_HAT_UP | SDL_HAT_DOWN : 0);
        if (directions) {
            controls.push_back({ControlProgress::stick, x, axis_words[x], directions});
        }
    }
    for (SDL_GamepadAxis trigger :
         {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER}) {
        if (SDL_GamepadHasAxis(gamepad, trigger)) {
            ControlProgress control{ControlProgress::trigger, trigger, axis_words[trigger]};
            control.raw_axis = raw_axis_of(gamepad, trigger);
            controls.push_back(control);
        }
    }
    return controls;
}

std::vector<ControlProgress> joystick_controls(SDL_Joystick *joystick)
{
    const int buttons = SDL_GetNumJoystickButtons(joystick);
    const int axes = SDL_GetNumJoystickAxes(joystick);
    const int hats = SDL_GetNumJoystickHats(joystick);
    std::vector<ControlProgress> controls;
    controls.reserve(static_cast<std::size_t>(std::max(buttons + axes + hats, 0)));
    for (int button = 0; button < buttons; ++button) {
        controls.push_back({ControlProgress::button, button, "button " + std::to_string(button)});
    }
    for (int axis = 0; axis < axes; ++axis) {
        ControlProgress control{ControlProgress::axis, axis, "axis " + std::to_string(axis)};
        control.rest = SDL_GetJoystickAxis(joystick, axis);
        controls.push_back(control);
    }
    for (int hat = 0; hat < hats; ++hat) {
        controls.push_back(
            {ControlProgress::hat, hat, "hat " + std::to_string(hat), all_hat_directions});
    }
    return controls;
}

// The direction a stick's axis has reached, if any: x is its first axis.
Uint8 stick_direction(bool x, int value)
{
    if (value <= -near_full_travel) {
        return x ? SDL_HAT_LEFT : SDL_HAT_UP;
    }
    if (value >= near_full_travel) {
        return x ? SDL_HAT_RIGHT : SDL_HAT_DOWN;
    }
    return 0;
}

} // namespace

Progress::Progress()
{
    int count = 0;
    SDL_JoystickID *ids = SDL_GetJoysticks(&count);
    for (int i = 0; i < count; ++i) {
        // The recording opened every joystick it records at its start, and
        // SDL sends events only for open joysticks: one listed but not open
        // is not recorded.
        SDL_Joystick *joystick = SDL_GetJoystickFromID(ids[i]);
        const char *name = SDL_GetJoystickNameForID(ids[i]);
        DeviceProgress device{ids[i], name ? name : ""};
        SDL_Gamepad *gamepad =
            joystick && SDL_IsGamepad(ids[i]) ? SDL_OpenGamepad(ids[i]) : nullptr;
        if (gamepad) {
            gamepads_.push_back(gamepad);
            device.mapped = true;
            device.controls = gamepad_controls(gamepad);
        } else if (joystick) {
            device.controls = joystick_controls(joystick);
        } else {
            device.recording = DeviceProgress::not_opened;
        }
        devices_.push_back(device);
    }
    SDL_free(ids);
}

Progress::~Progress()
{
    for (SDL_Gamepad *gamepad : gamepads_) {
        SDL_CloseGamepad(gamepad);
    }
}

ControlProgress *Progress::find(SDL_JoystickID which, bool mapped, ControlProgress::Kind kind,
                                int index)
{
    for (DeviceProgress &device : devices_) {
        if (device.id != which || device.mapped != mapped) {
            continue;
        }
        for (ControlProgress &control : device.controls) {
            if (control.kind == kind &&
                (control.index == index ||
                 (kind == ControlProgress::stick && control.index + 1 == index))) {
                return &control;
            }
        }
    }
    return nullptr;
}

// Both triggers may read one raw axis, each half of it.
void Progress::see_trigger_axis(SDL_JoystickID which, int raw_axis, int value)
{
    for (DeviceProgress &device : devices_) {
        if (device.id != which || !device.mapped) {
            continue;
        }
        for (ControlProgress &control : device.controls) {
            if (control.raw_axis && control.raw_axis->input.axis.axis == raw_axis) {
                control.touched = control.touched || trigger_touched(*control.raw_axis, value);
            }
        }
    }
}

void Progress::see(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_EVENT_JOYSTICK_ADDED: {
        const SDL_JoystickID id = event.jdevice.which;
        bool known = false;
        for (const DeviceProgress &device : devices_) {
            known = known || device.id == id;
        }
        if (!known) {
            const char *name = SDL_GetJoystickNameForID(id);
            devices_.push_back({id, name ? name : "", false, DeviceProgress::late});
        }
        break;
    }
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        if (ControlProgress *button =
                find(event.gbutton.which, true, ControlProgress::button, event.gbutton.button)) {
            button->used = button->touched = true;
        }
        break;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        if (ControlProgress *trigger =
                find(event.gaxis.which, true, ControlProgress::trigger, event.gaxis.axis)) {
            trigger->used = trigger->used || event.gaxis.value >= near_full_travel;
            // One bound to a button or a hat has no rest reading to tell apart.
            trigger->touched = trigger->touched || trigger->used ||
                               (!trigger->raw_axis && event.gaxis.value > trigger_threshold);
        } else if (ControlProgress *stick =
                       find(event.gaxis.which, true, ControlProgress::stick, event.gaxis.axis)) {
            stick->reached |= stick_direction(stick->index == event.gaxis.axis, event.gaxis.value);
            stick->touched = stick->touched || std::abs(event.gaxis.value) >= touched_travel;
        }
        break;
    case SDL_EVENT_JOYSTICK_BUTTON_DOWN:
        if (ControlProgress *button =
                find(event.jbutton.which, false, ControlProgress::button, event.jbutton.button)) {
            button->used = button->touched = true;
        }
        break;
    case SDL_EVENT_JOYSTICK_AXIS_MOTION:
        if (ControlProgress *axis =
                find(event.jaxis.which, false, ControlProgress::axis, event.jaxis.axis)) {
            axis->used = axis->used || std::abs(event.jaxis.value - axis->rest) >= axis_moved;
            axis->touched = axis->used;
        } else {
            see_trigger_axis(event.jaxis.which, event.jaxis.axis, event.jaxis.value);
        }
        break;
    case SDL_EVENT_JOYSTICK_HAT_MOTION:
        if (ControlProgress *hat =
                find(event.jhat.which, false, ControlProgress::hat, event.jhat.hat)) {
            hat->reached |= event.jhat.value;
            hat->touched = hat->reached != 0;
        }
        break;
    default:
        break;
    }
}

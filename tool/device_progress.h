// What each device has shown during the recording, from the events the
// console program drains: what the player has pressed and pushed so far,
// and what is left. Read by the live lines and the closing lines.
#pragma once

#include <SDL3/SDL.h>

#include <optional>
#include <string>
#include <vector>

// One control as the player knows it, and how far it has been taken: a
// button or a trigger in one move, a stick or a hat in each direction.
struct ControlProgress {
    enum Kind { button, axis, trigger, stick, hat };
    Kind kind;
    // A mapped gamepad's SDL_GamepadButton, or SDL_GamepadAxis of a trigger
    // or of a stick's x axis (its y axis is the next); an unmapped
    // joystick's own button, axis or hat number.
    int index;
    std::string name;
    Uint8 directions = 0; // a stick's or hat's directions, as SDL_HAT_* bits
    Uint8 reached = 0;    // the directions reached so far
    bool used = false;    // a button pressed, a trigger or an axis moved far enough
    bool touched = false; // used, or taken part of the way: see touched_travel
    Sint16 rest = 0;      // where an unmapped axis was at the start
    // A trigger's binding to a raw axis, whose readings say whether it was
    // touched by the rule the viewer follows (trigger_touch.h).
    std::optional<SDL_GamepadBinding> raw_axis{};

    bool done() const { return directions ? (reached & directions) == directions : used; }
};

struct DeviceProgress {
    // Whether the recording holds the device open, and so records it.
    enum Recording {
        recorded,
        not_opened, // listed at the start, but past the joysticks it holds or SDL's open failed
        late,       // connected after the start
    };
    SDL_JoystickID id = 0;
    std::string name; // as SDL gives it: outside input
    bool mapped = false;
    Recording recording = recorded;
    std::vector<ControlProgress> controls{};
};

// A stick or trigger counts only pushed this far (of 32767), so that the
// report holds its range; a worn stick still gets there.
constexpr int near_full_travel = 26214;

// An unmapped axis counts as moved this far from where it rested.
constexpr int axis_moved = 16384;

// A stick pushed this far (a quarter of its travel) was touched on purpose,
// not just resting off centre: the closing line then says it was not taken
// all the way rather than not used. A trigger is touched out of its rest
// zone (trigger_touch.h).
constexpr int touched_travel = 8192;

class Progress {
  public:
    // Starts with the joysticks the running recording holds open since its
    // start, which are the ones it records. Each mapped one is opened as a
    // gamepad as well, so that SDL says what its mapping makes of the input.
    Progress();
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // Takes in one event SDL delivered.
    void see(const SDL_Event &event);

    const std::vector<DeviceProgress> &devices() const { return devices_; }

  private:
    ControlProgress *find(SDL_JoystickID which, bool mapped, ControlProgress::Kind kind, int index);
    void see_trigger_axis(SDL_JoystickID which, int raw_axis, int value);

    std::vector<DeviceProgress> devices_;
    std::vector<SDL_Gamepad *> gamepads_;
};

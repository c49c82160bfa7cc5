// A gamepad mapping text read into bindings the way SDL reads it when it
// opens a gamepad, so that every form SDL accepts means here what it meant
// on the machine that recorded it.
#pragma once

#include "trigger_touch.h"

#include <SDL3/SDL_gamepad.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace input_report {

// The bindings of a mapping as SDL_GetGamepadBindings() gives them for a
// gamepad opened with it. `mapping` is the whole text: GUID, name, then the
// elements.
std::vector<SDL_GamepadBinding> gamepad_bindings(const std::string &mapping);

// A mapping's bindings, with those that read each raw control looked up at
// once: a mapping may hold as many bindings as its line has room for, and a
// device as many controls, so walking every binding for every control would
// take the one times the other.
class GamepadBindings {
  public:
    GamepadBindings() = default;
    explicit GamepadBindings(std::vector<SDL_GamepadBinding> all);

    auto begin() const { return bindings.begin(); }
    auto end() const { return bindings.end(); }
    bool empty() const { return bindings.empty(); }

    // The bindings that read raw control `index` of `type`, in the mapping's
    // order.
    std::vector<const SDL_GamepadBinding *> reading(SDL_GamepadBindingType type, int index) const;

  private:
    std::vector<SDL_GamepadBinding> bindings;
    // (input type, raw index) -> where its bindings are in `bindings`.
    std::map<std::pair<SDL_GamepadBindingType, int>, std::vector<std::size_t>> by_input;
};

// "lefttrigger", "-leftx", "a": the gamepad element a binding drives.
std::string element_name(const SDL_GamepadBinding &binding);

// The binding that makes raw axis `axis` a gamepad axis; null when none does.
const SDL_GamepadBinding *axis_binding(const GamepadBindings &bindings, int axis);

// The first binding that makes gamepad axis `element` from a raw axis; null
// when none does (it may come from buttons, or not at all).
const SDL_GamepadBinding *element_binding(const GamepadBindings &bindings, SDL_GamepadAxis element);

// Whether a binding from axis_binding() drives a trigger.
bool is_trigger(const SDL_GamepadBinding *binding);

// A raw axis value as the gamepad axis `binding` makes of it, -32768 to
// 32767 (0 to 32767 for a trigger or a half axis).
int gamepad_axis_value(const SDL_GamepadBinding &binding, int value);

} // namespace input_report

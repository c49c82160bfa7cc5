// A gamepad mapping text read into bindings the way SDL reads it when it
// opens a gamepad, so that every form SDL accepts means here what it meant
// on the machine that recorded it.
#pragma once

#include "trigger_touch.h"

#include <SDL3/SDL_gamepad.h>

#include <string>
#include <vector>

// The bindings of a mapping as SDL_GetGamepadBindings() gives them for a
// gamepad opened with it. `mapping` is the whole text: GUID, name, then the
// elements.
std::vector<SDL_GamepadBinding> gamepad_bindings(const std::string &mapping);

// "lefttrigger", "-leftx", "a": the gamepad element a binding drives.
std::string element_name(const SDL_GamepadBinding &binding);

// The binding that makes raw axis `axis` a gamepad axis; null when none does.
const SDL_GamepadBinding *axis_binding(const std::vector<SDL_GamepadBinding> &bindings, int axis);

// Whether a binding from axis_binding() drives a trigger.
bool is_trigger(const SDL_GamepadBinding *binding);

// A raw axis value as the gamepad axis `binding` makes of it, -32768 to
// 32767 (0 to 32767 for a trigger or a half axis).
int gamepad_axis_value(const SDL_GamepadBinding &binding, int value);

// A gamepad mapping text read into bindings the way SDL reads it when it
// opens a gamepad, so that every form SDL accepts means here what it meant
// on the machine that recorded it.
#pragma once

#include <SDL3/SDL_gamepad.h>

#include <string>
#include <vector>

// The bindings of a mapping as SDL_GetGamepadBindings() gives them for a
// gamepad opened with it. `mapping` is the whole text: GUID, name, then the
// elements.
std::vector<SDL_GamepadBinding> gamepad_bindings(const std::string &mapping);

// "lefttrigger", "-leftx", "a": the gamepad element a binding drives.
std::string element_name(const SDL_GamepadBinding &binding);

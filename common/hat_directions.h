// A hat's four directions, each one bit of the position SDL reports for it,
// named once for the console's lines and the viewer's texts.
#pragma once

#include <SDL3/SDL_joystick.h>

namespace input_report {

struct HatDirection {
    Uint8 bit; // SDL_HAT_UP and the others
    const char *name;
};

// In the order of their bits.
inline constexpr HatDirection hat_directions[] = {
    {SDL_HAT_UP, "up"}, {SDL_HAT_RIGHT, "right"}, {SDL_HAT_DOWN, "down"}, {SDL_HAT_LEFT, "left"}};

inline constexpr Uint8 all_hat_directions =
    SDL_HAT_UP | SDL_HAT_RIGHT | SDL_HAT_DOWN | SDL_HAT_LEFT;

// "up": the name of one direction's bit; null for any other value.
constexpr const char *hat_direction_name(unsigned bit)
{
    for (const HatDirection &direction : hat_directions) {
        if (direction.bit == bit) {
            return direction.name;
        }
    }
    return nullptr;
}

} // namespace input_report

// The smallest SDL program with the console program's set-up, in C++ as the
// console program is: the baseline for its whole-process memory. Both load
// the C++ runtime, so what the console program takes above this is the
// recorder's and its own.
#include <SDL3/SDL.h>

#include <cstdio>
#include <string>

int main()
{
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        const std::string problem = std::string("SDL: ") + SDL_GetError() + "\n";
        std::fputs(problem.c_str(), stderr);
        return 1;
    }
    SDL_Quit();
    return 0;
}

/* The smallest SDL program with the console program's set-up: the baseline
 * for its whole-process memory. */
#include <SDL3/SDL.h>

int main(void)
{
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        return 1;
    }
    SDL_Quit();
    return 0;
}

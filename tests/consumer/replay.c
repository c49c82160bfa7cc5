#include <input_report_replay.h>

#include <SDL3/SDL.h>

#include <stdio.h>

/* The replay's target alone brings SDL, whose functions a replaying program
 * calls around it. */
int main(void)
{
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    const int opened = input_report_replay_open("no-such-report.jsonl");
    printf("opened %d: %s\n", opened, input_report_replay_problem());
    SDL_Quit();
    return opened;
}

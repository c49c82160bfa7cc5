// input_report: records one controller input report from the command line.
//
//   input_report [REPORT_PATH [WINDOW_MS]]

#include "launcher_input_report.h"
#include "window_argument.h"

#include <SDL3/SDL.h>

#include <cstdio>

int main(int argc, char **argv)
{
    const char *path = argc > 1 ? argv[1] : "controller-report.jsonl";
    const std::uint32_t window_ms = argc > 2 ? parse_window_ms(argv[2]) : 10000;

    // There is no window to be in the foreground; without the hint SDL would
    // hold back joystick events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        std::fprintf(stderr, "SDL input initialization failed: %s\n", SDL_GetError());
        return 1;
    }

    int status = 0;
    if (!launcher_input_report_start(path, nullptr, nullptr, nullptr, window_ms)) {
        std::fprintf(stderr, "Cannot create input report: %s\n", path);
        status = 1;
    } else {
        std::printf("Press and release controller buttons, move sticks and D-pad.\nReport: %s\n",
                    path);
        std::fflush(stdout);
        while (launcher_input_report_active()) {
            // The recorder's watch has seen each event as SDL queued it.
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
            launcher_input_report_tick(nullptr);
            SDL_Delay(5);
        }
        if (!launcher_input_report_written()) {
            std::fprintf(stderr, "Cannot write input report: %s\n", path);
            status = 1;
        }
    }
    SDL_Quit();
    return status;
}

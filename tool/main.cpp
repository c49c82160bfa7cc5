// input_report: records one controller input report from the command line.
//
//   input_report [REPORT_PATH [WINDOW_MS]]

#include "asks_for_help.h"
#include "launcher_input_report.h"
#include "player_console.h"
#include "report_format.h"
#include "window_argument.h"
#include "xinput_pin.h"

#include <SDL3/SDL.h>

#include <cstdio>

namespace {

constexpr char usage[] =
    "Usage: input_report [REPORT_PATH [WINDOW_MS]]\n"
    "\n"
    "Records what SDL sees of the attached controllers into a JSON Lines report.\n"
    "Press and release buttons, move sticks and D-pad while it records.\n"
    "\n"
    "  REPORT_PATH  the report file, created or overwritten\n"
    "               (default: controller-report.jsonl in the current directory)\n"
    "  WINDOW_MS    how long to record, in milliseconds, kept within 100 to 30000\n"
    "               (default: 10000)\n"
    "\n"
    "Exit status: 0 when the report was recorded and written in full; 1 when\n"
    "SDL's joystick support could not start, the report could not be created,\n"
    "or writing it failed.\n";

// Drives the recording to its end: the recorder's watch has seen each event
// as SDL queued it, so the loop only drains the queue and ticks.
void record(Uint64 started, std::uint32_t window_ms)
{
    const bool counting_down = output_is_terminal();
    const Uint64 window =
        SDL_clamp(window_ms, INPUT_REPORT_MIN_WINDOW_MS, INPUT_REPORT_MAX_WINDOW_MS);
    Uint64 shown = 0;
    while (launcher_input_report_active()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        launcher_input_report_tick(nullptr);
        const Uint64 elapsed = SDL_GetTicks() - started;
        const Uint64 seconds_left = elapsed < window ? (window - elapsed + 999) / 1000 : 0;
        if (counting_down && seconds_left && seconds_left != shown) {
            show_seconds_left(static_cast<unsigned>(seconds_left));
            shown = seconds_left;
        }
        SDL_Delay(5);
    }
    if (counting_down) {
        clear_seconds_left();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && asks_for_help(argv[1])) {
        std::fputs(usage, stdout);
        return 0;
    }
    const char *path = argc > 1 ? argv[1] : "controller-report.jsonl";
    const std::uint32_t window_ms = argc > 2 ? parse_window_ms(argv[2]) : 10000;
    const bool pause_at_exit = closes_with_program(this_console());

    // There is no window to be in the foreground; without the hint SDL would
    // hold back joystick events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL's default switches some Bluetooth pads to reports that other
    // programs cannot read until the pad is switched off and on; "auto"
    // switches only for features the recorder never uses.
    SDL_SetHint(SDL_HINT_JOYSTICK_ENHANCED_REPORTS, "auto");
    int status = 0;
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        std::fprintf(stderr, "SDL input initialization failed: %s\n", SDL_GetError());
        status = 1;
    } else {
        keep_xinput_loaded();
        // Before the start, whose snapshot may take a while: the countdown
        // is then never behind the recording.
        const Uint64 started = SDL_GetTicks();
        if (!launcher_input_report_start(path, nullptr, nullptr, nullptr, window_ms)) {
            std::fprintf(stderr, "Cannot create input report: %s\n", path);
            status = 1;
        } else {
            std::printf(
                "Press and release controller buttons, move sticks and D-pad.\nReport: %s\n", path);
            std::fflush(stdout);
            record(started, window_ms);
            if (!launcher_input_report_written()) {
                std::fprintf(stderr, "Cannot write input report: %s\n", path);
                status = 1;
            }
        }
        SDL_Quit();
    }
    if (pause_at_exit) {
        wait_for_enter(status == 0 ? path : nullptr);
    }
    return status;
}

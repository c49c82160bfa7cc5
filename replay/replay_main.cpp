// input_report_replay: replays a report while recording a new one, the
// round trip through SDL's virtual joysticks.
//
//   input_report_replay REPORT OUT

#include "asks_for_help.h"
#include "input_report_replay.h"
#include "launcher_input_report.h"
#include "program_version.h"
#include "report_format.h"
#include "utf8_path.h"
#include "xinput_pin.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr char usage[] =
    "Usage: input_report_replay REPORT OUT\n"
    "       input_report_replay --version\n"
    "\n"
    "Replays the controller input report REPORT through SDL's virtual joysticks\n"
    "while recording what SDL sees into the new report OUT: the round trip.\n"
    "\n"
    "Exit status: 0 when REPORT was replayed and OUT written in full; 1 when\n"
    "SDL's joystick support could not start, REPORT cannot be replayed, or OUT\n"
    "cannot be created or written; 3 when the arguments are wrong or OUT is\n"
    "REPORT.\n";

// Exit statuses, as the other programs use them.
constexpr int replayed = 0;
constexpr int failed = 1;
constexpr int unusable = 3;

// The replay's events come up to one of its ticks late, so OUT's window is
// REPORT's and this much more: the events of REPORT's last moments still
// fall inside it.
constexpr Uint32 late_margin_ms = 1000;

// Records OUT while the open replay runs to the end of its window.
int record_replay(const char *out_path)
{
    const Uint32 window =
        SDL_min(input_report_replay_window_ms() + late_margin_ms, INPUT_REPORT_MAX_WINDOW_MS);
    if (!launcher_input_report_start(out_path, nullptr, nullptr, nullptr, window)) {
        std::fprintf(stderr, "Cannot create input report: %s\n", out_path);
        return failed;
    }
    while (input_report_replay_tick()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_Delay(1); // finer than the recorder's loop: replayed times stay close
    }
    // Before SDL updates again: the replay's end state reaches the end
    // snapshot, not the events.
    launcher_input_report_stop(nullptr);
    if (!launcher_input_report_written()) {
        std::fprintf(stderr, "Cannot write input report: %s\n", out_path);
        return failed;
    }
    return replayed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && asks_for_help(argv[1])) {
        std::fputs(usage, stdout);
        return replayed;
    }
    if (argc > 1 && asks_for_version(argv[1])) {
        print_version("input_report_replay");
        return replayed;
    }
    if (argc != 3) {
        std::fprintf(stderr, "input_report_replay: wrong arguments\n%s", usage);
        return unusable;
    }
    const char *in_path = argv[1];
    const char *out_path = argv[2];
    if (same_file(in_path, out_path)) {
        std::fprintf(stderr, "Cannot record over the report being replayed: %s\n", out_path);
        return unusable;
    }

    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        std::fprintf(stderr, "SDL input initialization failed: %s\n", SDL_GetError());
        return failed;
    }
    keep_xinput_loaded();
    int status = failed;
    if (!input_report_replay_open(in_path)) {
        std::fprintf(stderr, "Cannot replay %s: %s\n", in_path, input_report_replay_problem());
    } else {
        status = record_replay(out_path);
        if (*input_report_replay_problem()) {
            std::fprintf(stderr, "%s: %s\n", in_path, input_report_replay_problem());
        }
        input_report_replay_close();
    }
    SDL_Quit();
    return status;
}

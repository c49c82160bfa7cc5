// input_report_replay: replays a report while recording a new one, the
// round trip through SDL's virtual joysticks.
//
//   input_report_replay REPORT OUT

#include "input_report_replay.h"
#include "launcher_input_report.h"
#include "report_format.h"
#include "utf8_path.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// The replay's events come up to one of its ticks late, so OUT's window is
// REPORT's and this much more: the events of REPORT's last moments still
// fall inside it.
constexpr Uint32 late_margin_ms = 1000;

// Whether the two paths name one file, whatever the spelling or the links
// on the way. A file that does not exist is no other file.
bool same_file(const char *first, const char *second)
{
    const std::optional<std::filesystem::path> first_path = path_from_utf8(first);
    const std::optional<std::filesystem::path> second_path = path_from_utf8(second);
    std::error_code error;
    return first_path && second_path &&
           std::filesystem::equivalent(*first_path, *second_path, error);
}

// Records OUT while the open replay runs to the end of its window.
int record_replay(const char *out_path)
{
    const Uint32 window =
        SDL_min(input_report_replay_window_ms() + late_margin_ms, INPUT_REPORT_MAX_WINDOW_MS);
    if (!launcher_input_report_start(out_path, nullptr, nullptr, nullptr, window)) {
        std::fprintf(stderr, "Cannot create input report: %s\n", out_path);
        return 1;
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
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: input_report_replay REPORT OUT\n");
        return 2;
    }
    const char *in_path = argv[1];
    const char *out_path = argv[2];
    if (same_file(in_path, out_path)) {
        std::fprintf(stderr, "Cannot record over the report being replayed: %s\n", out_path);
        return 2;
    }

    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        std::fprintf(stderr, "SDL input initialization failed: %s\n", SDL_GetError());
        return 1;
    }
    int status = 1;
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

// input_report_replay: replays a report while recording a new one, the
// round trip through SDL's virtual joysticks.
//
//   input_report_replay REPORT OUT

#include "asks_for_help.h"
#include "input_report_replay.h"
#include "launcher_input_report.h"
#include "plural.h"
#include "program_exit.h"
#include "program_version.h"
#include "report_format.h"
#include "utf8_path.h"
#include "visible_text.h"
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
    "cannot be created or written; 2 when stopped by Ctrl+C or a termination\n"
    "signal, with OUT finished there; 3 when the arguments are wrong or OUT is\n"
    "REPORT.\n";

// The replay's own exit status; the others are the programs' shared ones.
constexpr int stopped = 2;

// The replay's events come up to one of its ticks late, so OUT's window is
// REPORT's and this much more, as long as a report can be: the events of
// REPORT's last moments still fall inside it.
constexpr Uint64 late_margin_ms = 1000;

// OUT's clock and window, for the replayed events that come after it.
struct {
    Uint64 started_ms;
    Uint32 window_ms;
    Uint32 past_window; // touched by the watch on the thread that updates SDL's joysticks
} out;

bool SDLCALL count_past_window(void * /*userdata*/, SDL_Event *event)
{
    SDL_JoystickID which = 0;
    switch (event->type) {
    case SDL_EVENT_JOYSTICK_AXIS_MOTION:
        which = event->jaxis.which;
        break;
    case SDL_EVENT_JOYSTICK_HAT_MOTION:
        which = event->jhat.which;
        break;
    case SDL_EVENT_JOYSTICK_BUTTON_DOWN:
    case SDL_EVENT_JOYSTICK_BUTTON_UP:
        which = event->jbutton.which;
        break;
    default:
        return true;
    }
    // Decided as the recorder's watch decides, by OUT's clock. A user's own
    // controller sends events too, but they are not the replay's.
    if (SDL_IsJoystickVirtual(which) && SDL_GetTicks() - out.started_ms >= out.window_ms) {
        ++out.past_window;
    }
    return true;
}

// Whether a Ctrl+C or a termination signal came: SDL turns them into a quit
// event.
bool poll_for_quit()
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        quit = quit || event.type == SDL_EVENT_QUIT;
    }
    return quit;
}

// Records OUT while the open replay runs to the end of its window, or until
// a signal stops it.
int record_replay(const char *in_path, const char *out_path)
{
    out.window_ms = static_cast<Uint32>(
        SDL_min(input_report_replay_window_ms() + late_margin_ms, INPUT_REPORT_MAX_WINDOW_MS));
    out.past_window = 0;
    // OUT's clock starts as the recorder opens the file, before its start
    // snapshot; the replay's at its first tick, right after. Begun at the
    // turn of a millisecond, the start is over within that millisecond
    // unless its snapshot is large, and the two clocks read the same: an
    // event REPORT holds at the end of a window OUT cannot exceed is then
    // replayed inside OUT's. The replay's clock never starts before OUT's,
    // so no event comes early.
    for (const Uint64 now = SDL_GetTicks(); SDL_GetTicks() == now;) {
    }
    out.started_ms = SDL_GetTicks();
    if (!launcher_input_report_start(out_path, nullptr, nullptr, nullptr, out.window_ms)) {
        std::fputs(cannot_create_report(out_path).c_str(), stderr);
        return exit_status::failed;
    }
    SDL_AddEventWatch(count_past_window, nullptr);
    bool quit = false;
    while (input_report_replay_tick() && !(quit = poll_for_quit())) {
        SDL_Delay(1); // finer than the recorder's loop: replayed times stay close
    }
    // Before the recorder's end snapshot: SDL's update there sends the
    // replay's end state, which is not a replayed event.
    SDL_RemoveEventWatch(count_past_window, nullptr);
    // Before SDL updates again: the replay's end state reaches the end
    // snapshot, not the events.
    launcher_input_report_stop(nullptr);
    if (!launcher_input_report_written()) {
        std::fputs(cannot_write_report(out_path).c_str(), stderr);
        return exit_status::failed;
    }
    // What of REPORT the replay could not reproduce, then what of the replay
    // OUT could not hold.
    if (*input_report_replay_problem()) {
        std::fprintf(stderr, "%s: %s\n", visible_text(in_path).c_str(),
                     input_report_replay_problem());
    }
    if (out.past_window) {
        std::fprintf(stderr,
                     "%s: %s came after its %u ms window: its end snapshot "
                     "holds their values, its events do not\n",
                     visible_text(out_path).c_str(),
                     plural(out.past_window, "replayed event", "replayed events").c_str(),
                     static_cast<unsigned>(out.window_ms));
    }
    if (quit) {
        std::fprintf(stderr, "Stopped by a signal: %s holds the replay of %s until then\n",
                     visible_text(out_path).c_str(), visible_text(in_path).c_str());
        return stopped;
    }
    return exit_status::succeeded;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && asks_for_help(argv[1])) {
        std::fputs(usage, stdout);
        return exit_status::succeeded;
    }
    if (argc > 1 && asks_for_version(argv[1])) {
        print_version("input_report_replay");
        return exit_status::succeeded;
    }
    if (argc != 3) {
        std::fprintf(stderr, "input_report_replay: wrong arguments\n%s", usage);
        return exit_status::unusable;
    }
    const char *in_path = argv[1];
    const char *out_path = argv[2];
    if (same_file(in_path, out_path)) {
        std::fprintf(stderr, "Cannot record over the report being replayed: %s\n",
                     visible_text(out_path).c_str());
        return exit_status::unusable;
    }

    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        std::fputs(sdl_start_failed().c_str(), stderr);
        return exit_status::failed;
    }
    keep_xinput_loaded();
    int status = exit_status::failed;
    if (!input_report_replay_open(in_path)) {
        std::fprintf(stderr, "Cannot replay %s: %s\n", visible_text(in_path).c_str(),
                     input_report_replay_problem());
    } else {
        status = record_replay(in_path, out_path);
        input_report_replay_close();
    }
    SDL_Quit();
    return status;
}

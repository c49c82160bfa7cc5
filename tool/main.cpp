// input_report: records one controller input report from the command line.
//
//   input_report [REPORT_PATH [WINDOW_MS]]

#include "asks_for_help.h"
#include "device_progress.h"
#include "launcher_input_report.h"
#include "live_lines.h"
#include "player_console.h"
#include "program_exit.h"
#include "program_version.h"
#include "report_format.h"
#include "terminal_writer.h"
#include "visible_text.h"
#include "window_argument.h"
#include "xinput_pin.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr char usage[] =
    "Usage: input_report [REPORT_PATH [WINDOW_MS]]\n"
    "       input_report --version\n"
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

// How often the live lines may change: a few times a second.
constexpr Uint64 redraw_ms = 100;

// The loop passes every 5 ms or so. A pass this much later means SDL read
// no pads for that long (the program was stopped, or the system held it
// up), and input may be missing from the report there.
constexpr Uint64 held_up_ms = 250;

// The lines a player at a terminal watches: the seconds left and what each
// device has shown, written by a thread of their own.
struct Display {
    Progress progress;
    TerminalWriter writer;
    std::vector<std::string> drawn;
    Uint64 drawn_at = 0;
    bool news_said = false; // above the one redrawn line, at once

    explicit Display(const std::string &instruction)
    {
        writer.write(instruction);
        // Under a console's one redrawn line there is no room for the news:
        // it goes above, at once.
        if (!writer.moves_cursor()) {
            const std::string news = nothing_found_news(progress.devices());
            news_said = !news.empty();
            if (news_said) {
                writer.write(news + "\n");
            }
        }
    }

    void update(Uint64 now, unsigned seconds_left)
    {
        if (!drawn.empty() && now - drawn_at < redraw_ms) {
            return;
        }
        std::vector<std::string> lines;
        if (writer.moves_cursor()) {
            lines = device_lines(progress.devices(), terminal_width());
            lines.insert(lines.begin(), seconds_left_line(seconds_left));
        } else {
            lines = {countdown_with_progress(progress.devices(), seconds_left, terminal_width())};
        }
        if (lines != drawn) {
            writer.show(lines);
            drawn = std::move(lines);
        }
        drawn_at = now;
    }

    // After the recording: waits for the terminal, which may have been
    // paused, and writes the closing lines.
    void finish(const std::vector<HeldUp> &held_up)
    {
        writer.finish();
        const int width = terminal_width();
        std::vector<std::string> lines = closing_lines(progress.devices(), width, news_said);
        for (std::string &line : held_up_lines(held_up, width)) {
            lines.push_back(std::move(line));
        }
        std::string text;
        for (const std::string &line : lines) {
            text += line + "\n";
        }
        write_text(stdout, text);
    }
};

// Drives the recording to its end: the recorder's watch has seen each event
// as SDL queued it, so the loop only drains the queue (for the display, on
// a terminal) and ticks. Nothing in it waits for the terminal.
void record(Uint64 started, std::uint32_t window_ms, const std::string &instruction)
{
    const std::unique_ptr<Display> display =
        output_is_terminal() ? std::make_unique<Display>(instruction) : nullptr;
    if (!display) {
        write_text(stdout, instruction);
    }
    const NoConsoleSelection no_selection;
    const Uint64 window =
        SDL_clamp(window_ms, INPUT_REPORT_MIN_WINDOW_MS, INPUT_REPORT_MAX_WINDOW_MS);
    std::vector<HeldUp> held_up;
    std::optional<Uint64> last_pass;
    while (launcher_input_report_active()) {
        const Uint64 pass = SDL_GetTicks();
        // Past the window nothing more is recorded, and nothing can be missing.
        if (last_pass && pass - *last_pass >= held_up_ms && *last_pass - started < window) {
            held_up.push_back({*last_pass - started, std::min(pass - started, window)});
        }
        last_pass = pass;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (display) {
                display->progress.see(event);
            }
        }
        launcher_input_report_tick(nullptr);
        const Uint64 now = SDL_GetTicks();
        const Uint64 elapsed = now - started;
        const Uint64 seconds_left = elapsed < window ? (window - elapsed + 999) / 1000 : 0;
        if (display && seconds_left) {
            display->update(now, static_cast<unsigned>(seconds_left));
        }
        SDL_Delay(5);
    }
    if (display) {
        display->finish(held_up);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && asks_for_help(argv[1])) {
        std::fputs(usage, stdout);
        return exit_status::succeeded;
    }
    if (argc > 1 && asks_for_version(argv[1])) {
        print_version("input_report");
        return exit_status::succeeded;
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
    int status = exit_status::succeeded;
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        write_text(stderr, sdl_start_failed());
        status = exit_status::failed;
    } else {
        keep_xinput_loaded();
        // Before the start, whose snapshot may take a while: the countdown
        // is then never behind the recording.
        const Uint64 started = SDL_GetTicks();
        if (!launcher_input_report_start(path, nullptr, nullptr, nullptr, window_ms)) {
            write_text(stderr, cannot_create_report(path));
            status = exit_status::failed;
        } else {
            record(started, window_ms,
                   "Press and release controller buttons, move sticks and D-pad.\nReport: " +
                       visible_text(path) + "\n");
            if (!launcher_input_report_written()) {
                write_text(stderr, cannot_write_report(path));
                status = exit_status::failed;
            }
        }
        SDL_Quit();
    }
    if (pause_at_exit) {
        wait_for_enter(status == exit_status::succeeded ? path : nullptr);
    }
    return status;
}

// What the recorder costs, each figure against a baseline timed side by
// side with it in the same iterations: the event path against the bare
// write of an event line, the snapshots against SDL doing the same work
// itself, the console program against a program that only sets SDL up, its
// live lines against its loop without them. Prints one table of ratios.

#include "child_usage.h"
#include "device_progress.h"
#include "launcher_input_report.h"
#include "live_lines.h"
#include "timed_parts.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::TimedParts;

// Events per batch: a recording takes at most 4096 event lines.
constexpr int batch = 4096;

const std::string report_path =
    (std::filesystem::temp_directory_path() / "recorder-bench.jsonl").string();
const std::string floor_path =
    (std::filesystem::temp_directory_path() / "recorder-bench-floor.jsonl").string();

SDL_Event button_event(bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_EVENT_JOYSTICK_BUTTON_DOWN : SDL_EVENT_JOYSTICK_BUTTON_UP;
    event.jbutton.which = 3;
    event.jbutton.button = 0;
    event.jbutton.down = down;
    return event;
}

bool SDLCALL empty_watch(void *, SDL_Event *)
{
    return true;
}

// The event path, a batch of each part in every iteration, in nanoseconds
// an event: the floor (one write of a finished event line to a report-like
// file), SDL_PushEvent of joystick button events with no watch, with an
// empty watch and while recording, and the two SDL calls the recorder's
// watch makes for every line. Starting and stopping a recording, and
// emptying SDL's queue, are outside the parts.
void event_path(benchmark::State &state)
{
    const char line[] =
        "{\"kind\":\"event\",\"elapsed_ms\":1234,\"control\":\"button\",\"instance\":3,"
        "\"index\":0,\"value\":1}\n";
    SDL_Event events[] = {button_event(true), button_event(false)};
    const auto push_batch = [&events] {
        for (int i = 0; i < batch; ++i) {
            SDL_PushEvent(&events[i & 1]);
        }
    };
    const auto empty_queue = [] { SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST); };
    SDL_Mutex *mutex = SDL_CreateMutex();
    TimedParts parts(state, 1e9 / batch);
    for (auto _ : state) {
        FILE *file = std::fopen(floor_path.c_str(), "wb");
        parts.time("fwrite_floor", [&] {
            for (int i = 0; i < batch; ++i) {
                std::fwrite(line, 1, sizeof line - 1, file);
            }
        });
        std::fclose(file);

        parts.time("push_no_watch", push_batch);
        empty_queue();

        SDL_AddEventWatch(empty_watch, nullptr);
        parts.time("push_empty_watch", push_batch);
        SDL_RemoveEventWatch(empty_watch, nullptr);
        empty_queue();

        launcher_input_report_start(report_path.c_str(), nullptr, nullptr, nullptr, 30000);
        parts.time("push_recording", push_batch);
        launcher_input_report_stop(nullptr);
        empty_queue();

        parts.time("sdl_get_ticks", [] {
            for (int i = 0; i < batch; ++i) {
                benchmark::DoNotOptimize(SDL_GetTicks());
            }
        });
        parts.time("sdl_mutex_pair", [mutex] {
            for (int i = 0; i < batch; ++i) {
                SDL_LockMutex(mutex);
                SDL_UnlockMutex(mutex);
            }
        });
    }
    SDL_DestroyMutex(mutex);
}

// A virtual gamepad of 6 axes and 15 buttons.
SDL_JoystickID attach_gamepad(Uint16 product, Uint16 hats)
{
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.nhats = hats;
    desc.vendor_id = 0x045e;
    desc.product_id = product;
    desc.name = "Benchmark Gamepad";
    return SDL_AttachVirtualJoystick(&desc);
}

// 64 gamepads of 6 axes, 15 buttons and a hat, attached for the snapshots.
struct Gamepads {
    Gamepads()
    {
        for (int i = 0; i < 64; ++i) {
            ids[i] = attach_gamepad(static_cast<Uint16>(0x0200 + i), 1);
        }
    }
    ~Gamepads()
    {
        for (SDL_JoystickID id : ids) {
            SDL_DetachVirtualJoystick(id);
        }
    }
    SDL_JoystickID ids[64];
};

// The physical floor of a start and a finish: SDL doing what the two
// snapshots ask of it (every joystick opened, one update, the identity
// queries and every value read), and a file of the report's size created
// and written in the same directory.
void sdl_queries_twice_and_file(const std::string &report_bytes)
{
    FILE *file = std::fopen(floor_path.c_str(), "wb");
    for (int pass = 0; pass < 2; ++pass) {
        int count = 0;
        SDL_JoystickID *ids = SDL_GetJoysticks(&count);
        std::vector<SDL_Joystick *> joysticks;
        for (int i = 0; i < count; ++i) {
            joysticks.push_back(SDL_OpenJoystick(ids[i]));
        }
        SDL_UpdateJoysticks();
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(SDL_GetJoystickNameForID(ids[i]));
            char guid[40];
            SDL_GUIDToString(SDL_GetJoystickGUIDForID(ids[i]), guid, sizeof guid);
            if (SDL_IsGamepad(ids[i])) {
                char *mapping = SDL_GetGamepadMappingForID(ids[i]);
                benchmark::DoNotOptimize(mapping);
                SDL_free(mapping);
            }
            benchmark::DoNotOptimize(SDL_GetJoystickVendorForID(ids[i]));
            benchmark::DoNotOptimize(SDL_GetJoystickProductForID(ids[i]));
            SDL_Joystick *joystick = joysticks[static_cast<size_t>(i)];
            for (int axis = 0; axis < SDL_GetNumJoystickAxes(joystick); ++axis) {
                benchmark::DoNotOptimize(SDL_GetJoystickAxis(joystick, axis));
            }
            for (int button = 0; button < SDL_GetNumJoystickButtons(joystick); ++button) {
                benchmark::DoNotOptimize(SDL_GetJoystickButton(joystick, button));
            }
            for (int hat = 0; hat < SDL_GetNumJoystickHats(joystick); ++hat) {
                benchmark::DoNotOptimize(SDL_GetJoystickHat(joystick, hat));
            }
            SDL_CloseJoystick(joystick);
        }
        SDL_free(ids);
    }
    std::fwrite(report_bytes.data(), 1, report_bytes.size(), file);
    std::fclose(file);
}

// A start and a finish with 64 gamepads attached, and their floor, in
// microseconds.
void start_and_finish(benchmark::State &state)
{
    Gamepads gamepads;
    launcher_input_report_start(report_path.c_str(), nullptr, nullptr, nullptr, 30000);
    launcher_input_report_stop(nullptr);
    const std::string report_bytes(std::filesystem::file_size(report_path), 'x');
    TimedParts parts(state, 1e6);
    for (auto _ : state) {
        parts.time("recorder", [] {
            launcher_input_report_start(report_path.c_str(), nullptr, nullptr, nullptr, 30000);
            launcher_input_report_stop(nullptr);
        });
        parts.time("floor", [&report_bytes] { sdl_queries_twice_and_file(report_bytes); });
    }
}

// Loop passes per batch, each with events of four gamepads waiting: within
// a recording's event limit.
constexpr int passes = 256;
constexpr int loop_gamepads = 4;
// The program's loop passes about 200 times a second (it sleeps 5 ms) and
// makes the live lines at most 10 times a second.
constexpr int passes_per_redraw = 20;

// A batch of passes of the console program's loop without its sleep, with a
// button and an axis of each of four gamepads changed since the last: the
// events drained and the recording ticked; with the display, the events
// also taken in, and the live lines made as often as the program makes
// them. Writing them is the terminal's time and is left out. Starting the
// recording and the display, and stopping them, are outside the part timed.
void loop_passes(TimedParts &parts, const char *part, const SDL_JoystickID (&ids)[loop_gamepads],
                 bool display)
{
    launcher_input_report_start(report_path.c_str(), nullptr, nullptr, nullptr, 30000);
    std::optional<Progress> progress;
    if (display) {
        progress.emplace();
    }
    parts.time(part, [&] {
        for (int pass = 0; pass < passes; ++pass) {
            for (SDL_JoystickID id : ids) {
                SDL_Joystick *joystick = SDL_GetJoystickFromID(id);
                SDL_SetJoystickVirtualButton(joystick, 0, pass & 1);
                SDL_SetJoystickVirtualAxis(joystick, 0, pass & 1 ? 32767 : -32768);
            }
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (progress) {
                    progress->see(event);
                }
            }
            launcher_input_report_tick(nullptr);
            if (progress && pass % passes_per_redraw == 0) {
                std::vector<std::string> lines = device_lines(progress->devices(), 80);
                lines.insert(lines.begin(), seconds_left_line(10));
                benchmark::DoNotOptimize(lines);
            }
        }
    });
    progress.reset();
    launcher_input_report_stop(nullptr);
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
}

// The loop's passes with the display off, as to a file or a pipe, and on,
// in nanoseconds a pass.
void loop_pass(benchmark::State &state)
{
    SDL_JoystickID ids[loop_gamepads];
    for (SDL_JoystickID &id : ids) {
        id = attach_gamepad(0x028e, 0);
    }
    {
        TimedParts parts(state, 1e9 / passes);
        for (auto _ : state) {
            loop_passes(parts, "display_off", ids, false);
            loop_passes(parts, "display_on", ids, true);
        }
    }
    for (SDL_JoystickID id : ids) {
        SDL_DetachVirtualJoystick(id);
    }
}

// Medians of repeated runs steady the ratios on a shared machine.
#define MEDIAN_OF_5(name) BENCHMARK(name)->Repetitions(5)->ReportAggregatesOnly(true)
MEDIAN_OF_5(event_path);
MEDIAN_OF_5(start_and_finish);
MEDIAN_OF_5(loop_pass);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double median_peak_kib(const std::vector<bench::Usage> &runs)
{
    std::vector<double> peaks;
    for (const bench::Usage &run : runs) {
        peaks.push_back(static_cast<double>(run.peak_kib));
    }
    return median(peaks);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const int sdl = SDL_GetVersion();
    benchmark::AddCustomContext("SDL", std::to_string(SDL_VERSIONNUM_MAJOR(sdl)) + "." +
                                           std::to_string(SDL_VERSIONNUM_MINOR(sdl)) + "." +
                                           std::to_string(SDL_VERSIONNUM_MICRO(sdl)));
    benchmark::AddCustomContext("report files", std::filesystem::temp_directory_path().string());
    // The programs first, three times in turn, each figure the median: a
    // child's peak memory starts from what its parent holds when it forks,
    // and this program is smallest before SDL and the benchmarks.
    const std::string recording = (std::filesystem::temp_directory_path() / "bench-run.jsonl");
    std::vector<bench::Usage> init_only, one_second, five_seconds;
    for (int run = 0; run < 3; ++run) {
        init_only.push_back(bench::usage_of({SDL_INIT_ONLY_PATH}));
        one_second.push_back(bench::usage_of({INPUT_REPORT_PATH, recording, "1000"}));
        five_seconds.push_back(bench::usage_of({INPUT_REPORT_PATH, recording, "5000"}));
    }
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    bench::MedianCounters counter;
    benchmark::RunSpecifiedBenchmarks(&counter);
    SDL_Quit();

    std::filesystem::remove(recording);
    std::filesystem::remove(report_path);
    std::filesystem::remove(floor_path);

    // The loop's share: what four more seconds of recording cost, in
    // percent of one core. The kernel's split of a process's time between
    // user and system is sampled, too coarsely for a few milliseconds, so
    // only their sum is given.
    std::vector<double> waiting;
    std::printf("\nwaiting loop CPU of each run:");
    for (int run = 0; run < 3; ++run) {
        const auto cpu = [](const bench::Usage &used) {
            return used.user_seconds + used.system_seconds;
        };
        waiting.push_back(100.0 * (cpu(five_seconds[run]) - cpu(one_second[run])) / 4);
        std::printf(" %.2f %%", waiting.back());
    }
    std::printf("\n");
    const auto events = [&counter](const char *name) { return counter("event_path", name); };
    const double floor = events("fwrite_floor");
    std::printf("\n| measure | value | baseline | ratio | goal |\n|---|---|---|---|---|\n");
    const auto row = [](const char *what, double value, double baseline, const char *unit,
                        const char *goal) {
        std::printf("| %s | %.1f %s | %.1f %s | %.2f | %s |\n", what, value, unit, baseline, unit,
                    value / baseline, goal);
    };
    row("watch per event line / fwrite floor",
        events("push_recording") - events("push_empty_watch"), floor, "ns", "1.30");
    row("push added by recording / fwrite floor",
        events("push_recording") - events("push_no_watch"), floor, "ns", "1.50");
    row("of which `SDL_GetTicks` / floor", events("sdl_get_ticks"), floor, "ns", "");
    row("of which SDL mutex lock and unlock / floor", events("sdl_mutex_pair"), floor, "ns", "");
    row("start+finish, 64 pads / SDL's work and the file", counter("start_and_finish", "recorder"),
        counter("start_and_finish", "floor"), "µs", "1.25");
    row("loop pass, 4 pads: live lines on / off", counter("loop_pass", "display_on") / 1e3,
        counter("loop_pass", "display_off") / 1e3, "µs", "");
    row("peak memory, 1 s recording / C++ SDL init", median_peak_kib(one_second),
        median_peak_kib(init_only), "KB", "1.10");
    std::printf("| waiting loop CPU, one core | %.2f %% | | | below 1 %% |\n", median(waiting));
    return 0;
}

// What the recorder costs, each figure against a baseline measured in the
// same run: the event path against the bare write of an event line, the
// snapshots against SDL doing the same work itself, the console program
// against a program that only sets SDL up, its live lines against its loop
// without them. Prints one table of ratios.

#include "device_progress.h"
#include "launcher_input_report.h"
#include "live_lines.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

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

// The floor: one write of a finished event line to a report-like file.
void event_line_floor(benchmark::State &state)
{
    const char line[] =
        "{\"kind\":\"event\",\"elapsed_ms\":1234,\"control\":\"button\",\"instance\":3,"
        "\"index\":0,\"value\":1}\n";
    for (auto _ : state) {
        state.PauseTiming();
        FILE *file = std::fopen(floor_path.c_str(), "wb");
        state.ResumeTiming();
        for (int i = 0; i < batch; ++i) {
            std::fwrite(line, 1, sizeof line - 1, file);
        }
        state.PauseTiming();
        std::fclose(file);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

enum class Watching { nothing, empty_watch, recording };

bool SDLCALL empty_watch(void *, SDL_Event *)
{
    return true;
}

// SDL_PushEvent of joystick button events, batch by batch, with the queue
// emptied between batches.
void push_event(benchmark::State &state, Watching watching)
{
    SDL_Event events[] = {button_event(true), button_event(false)};
    if (watching == Watching::empty_watch) {
        SDL_AddEventWatch(empty_watch, nullptr);
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (watching == Watching::recording) {
            launcher_input_report_start(report_path.c_str(), nullptr, nullptr, nullptr, 30000);
        }
        state.ResumeTiming();
        for (int i = 0; i < batch; ++i) {
            SDL_PushEvent(&events[i & 1]);
        }
        state.PauseTiming();
        launcher_input_report_stop(nullptr);
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        state.ResumeTiming();
    }
    SDL_RemoveEventWatch(empty_watch, nullptr);
    state.SetItemsProcessed(state.iterations() * batch);
}

void push_without_watch(benchmark::State &state)
{
    push_event(state, Watching::nothing);
}
void push_with_empty_watch(benchmark::State &state)
{
    push_event(state, Watching::empty_watch);
}
void push_while_recording(benchmark::State &state)
{
    push_event(state, Watching::recording);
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

void start_and_finish(benchmark::State &state)
{
    Gamepads gamepads;
    for (auto _ : state) {
        launcher_input_report_start(report_path.c_str(), nullptr, nullptr, nullptr, 30000);
        launcher_input_report_stop(nullptr);
    }
}

// The physical floor of a start and a finish: SDL doing what the two
// snapshots ask of it (every joystick opened, one update, the identity
// queries and every value read), and a file of the report's size created
// and written in the same directory.
void sdl_queries_twice_and_file(benchmark::State &state)
{
    Gamepads gamepads;
    launcher_input_report_start(report_path.c_str(), nullptr, nullptr, nullptr, 30000);
    launcher_input_report_stop(nullptr);
    const std::string report_bytes(std::filesystem::file_size(report_path), 'x');
    for (auto _ : state) {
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
}

// Loop passes per batch, each with events of four gamepads waiting: within
// a recording's event limit.
constexpr int passes = 256;
constexpr int loop_gamepads = 4;
// The program's loop passes about 200 times a second (it sleeps 5 ms) and
// makes the live lines at most 10 times a second.
constexpr int passes_per_redraw = 20;

// One pass of the console program's loop without its sleep, with a button
// and an axis of each of four gamepads changed since the last: the events
// drained and the recording ticked; with the display, the events also taken
// in, and the live lines made as often as the program makes them. Writing
// them is the terminal's time and is left out.
void loop_pass(benchmark::State &state, bool display)
{
    SDL_JoystickID ids[loop_gamepads];
    for (SDL_JoystickID &id : ids) {
        id = attach_gamepad(0x028e, 0);
    }
    for (auto _ : state) {
        state.PauseTiming();
        launcher_input_report_start(report_path.c_str(), nullptr, nullptr, nullptr, 30000);
        std::optional<Progress> progress;
        if (display) {
            progress.emplace();
        }
        state.ResumeTiming();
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
        state.PauseTiming();
        progress.reset();
        launcher_input_report_stop(nullptr);
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        state.ResumeTiming();
    }
    for (SDL_JoystickID id : ids) {
        SDL_DetachVirtualJoystick(id);
    }
    state.SetItemsProcessed(state.iterations() * passes);
}

void loop_pass_display_off(benchmark::State &state)
{
    loop_pass(state, false);
}
void loop_pass_display_on(benchmark::State &state)
{
    loop_pass(state, true);
}

// Where the watch's time goes beyond its write: the two SDL calls it makes
// on every event line.
void sdl_get_ticks(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDL_GetTicks());
    }
}

void sdl_lock_and_unlock(benchmark::State &state)
{
    SDL_Mutex *mutex = SDL_CreateMutex();
    for (auto _ : state) {
        SDL_LockMutex(mutex);
        SDL_UnlockMutex(mutex);
    }
    SDL_DestroyMutex(mutex);
}

// Medians of repeated runs steady the ratios on a shared machine.
#define MEDIAN_OF_5(name) BENCHMARK(name)->Repetitions(5)->ReportAggregatesOnly(true)
MEDIAN_OF_5(event_line_floor);
MEDIAN_OF_5(push_without_watch);
MEDIAN_OF_5(push_with_empty_watch);
MEDIAN_OF_5(push_while_recording);
MEDIAN_OF_5(sdl_get_ticks);
MEDIAN_OF_5(sdl_lock_and_unlock);
MEDIAN_OF_5(start_and_finish)->Unit(benchmark::kMicrosecond);
MEDIAN_OF_5(sdl_queries_twice_and_file)->Unit(benchmark::kMicrosecond);
MEDIAN_OF_5(loop_pass_display_off);
MEDIAN_OF_5(loop_pass_display_on);

// Keeps each benchmark's median time per item (or per iteration).
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.aggregate_name == "median") {
                const auto items = run.counters.find("items_per_second");
                nanoseconds[run.run_name.function_name] =
                    items != run.counters.end()
                        ? 1e9 / items->second.value
                        : run.GetAdjustedRealTime() *
                              (run.time_unit == benchmark::kMicrosecond ? 1e3 : 1.0);
            }
        }
    }
    std::map<std::string, double> nanoseconds;
};

struct Usage {
    double user_seconds;
    double system_seconds;
    long peak_kib;
};

// Runs a program to its end and reads what it used from the kernel.
Usage usage_of(const std::vector<std::string> &command)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv;
        for (const std::string &arg : command) {
            argv.push_back(const_cast<char *>(arg.c_str()));
        }
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        _exit(127);
    }
    rusage used{};
    int status = 0;
    if (pid < 0 || wait4(pid, &status, 0, &used) != pid) {
        std::fprintf(stderr, "cannot run %s\n", command.front().c_str());
        std::exit(1);
    }
    const auto seconds = [](const timeval &time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return {seconds(used.ru_utime), seconds(used.ru_stime), used.ru_maxrss};
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    SDL_Quit();

    const std::string recording = (std::filesystem::temp_directory_path() / "bench-run.jsonl");
    const Usage init_only = usage_of({SDL_INIT_ONLY_PATH});
    const Usage one_second = usage_of({INPUT_REPORT_PATH, recording, "1000"});
    const Usage five_seconds = usage_of({INPUT_REPORT_PATH, recording, "5000"});
    std::filesystem::remove(recording);
    std::filesystem::remove(report_path);
    std::filesystem::remove(floor_path);

    auto &ns = reporter.nanoseconds;
    const double floor = ns["event_line_floor"];
    const double watch = ns["push_while_recording"] - ns["push_with_empty_watch"];
    const double added = ns["push_while_recording"] - ns["push_without_watch"];
    std::printf("\n%-44s %12s %12s %8s %6s\n", "measure", "value", "baseline", "ratio", "goal");
    const auto row = [](const char *what, double value, double baseline, const char *unit,
                        const char *goal) {
        std::printf("%-44s %9.1f %-2s %9.1f %-2s %8.2f %6s\n", what, value, unit, baseline, unit,
                    value / baseline, goal);
    };
    row("watch per event line / fwrite floor", watch, floor, "ns", "1.30");
    row("push added by recording / fwrite floor", added, floor, "ns", "1.50");
    row("  of which SDL_GetTicks / fwrite floor", ns["sdl_get_ticks"], floor, "ns", "");
    row("  of which SDL mutex pair / fwrite floor", ns["sdl_lock_and_unlock"], floor, "ns", "");
    row("start+finish, 64 pads / SDL work and file", ns["start_and_finish"] / 1e3,
        ns["sdl_queries_twice_and_file"] / 1e3, "us", "1.25");
    row("loop pass, 4 pads: live lines on / off", ns["loop_pass_display_on"] / 1e3,
        ns["loop_pass_display_off"] / 1e3, "us", "");
    row("peak memory, 1 s recording / C++ SDL init", static_cast<double>(one_second.peak_kib),
        static_cast<double>(init_only.peak_kib), "KB", "1.10");
    // The loop's share: what four more seconds of recording cost.
    const double user = 100.0 * (five_seconds.user_seconds - one_second.user_seconds) / 4.0;
    const double system = 100.0 * (five_seconds.system_seconds - one_second.system_seconds) / 4.0;
    std::printf("%-44s %9.2f %%  (goal below 1 %%: user %.2f %%, system %.2f %%)\n",
                "waiting loop CPU, one core", user + system, user, system);
    return 0;
}

// What a replay costs before its window starts, and what its ticks cost,
// each against reading the same report in the same run: the replay reads it
// too, so reading is the floor. Prints one table of ratios.

#include "bench_reports.h"
#include "input_report_replay.h"
#include "report_reader.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench_reports;
namespace rb = report_builder;

constexpr const char *prefix = "replay-bench-";

// The floor: reading the report.
void read(benchmark::State &state)
{
    const std::string path = report_of(prefix, state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(input_report::read_report_file(path.c_str()));
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

// Opening the replay (reading, planning, attaching every start device) and
// closing it.
void open_and_close(benchmark::State &state)
{
    const std::string path = report_of(prefix, state);
    for (auto _ : state) {
        if (!input_report_replay_open(path.c_str())) {
            state.SkipWithError(input_report_replay_problem());
            break;
        }
        input_report_replay_close();
    }
}

// The round trip's work but for its window: the replay opened, OUT started
// (its start snapshot), every event replayed in one tick, OUT stopped (its
// end snapshot), the replay closed.
void round_trip(benchmark::State &state)
{
    const std::string path = report_of(prefix, state);
    const std::string out =
        (std::filesystem::temp_directory_path() / "replay-bench-out.jsonl").string();
    for (auto _ : state) {
        if (!input_report_replay_open(path.c_str())) {
            state.SkipWithError(input_report_replay_problem());
            break;
        }
        launcher_input_report_start(out.c_str(), nullptr, nullptr, nullptr, 100);
        input_report_replay_tick();
        launcher_input_report_stop(nullptr);
        input_report_replay_close();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
    std::filesystem::remove(out);
}

// SDL's part of an open alone, also past the replay's limit: attaching a
// virtual joystick like the replay's for each device, with its mapping, and
// opening it; then closing and detaching them all.
void sdl_attach_and_open(benchmark::State &state)
{
    rb::Pad pad;
    if (const auto controls = static_cast<std::size_t>(state.range(1))) {
        pad.axes.assign(controls, 0);
        pad.buttons.assign(controls, 0);
        pad.hats.assign(controls, 0);
    }
    const std::string mapping = pad.mapping.substr(pad.mapping.find(','));
    std::vector<SDL_Joystick *> joysticks;
    for (auto _ : state) {
        for (std::int64_t d = 0; d < state.range(0); ++d) {
            SDL_VirtualJoystickDesc desc;
            SDL_INIT_INTERFACE(&desc);
            desc.naxes = static_cast<Uint16>(pad.axes.size());
            desc.nbuttons = static_cast<Uint16>(pad.buttons.size());
            desc.nhats = static_cast<Uint16>(pad.hats.size());
            desc.name = pad.name.c_str();
            const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
            char guid[40];
            SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), guid, sizeof guid);
            SDL_AddGamepadMapping((guid + mapping).c_str());
            joysticks.push_back(SDL_OpenJoystick(id));
        }
        SDL_UpdateJoysticks();
        for (SDL_Joystick *joystick : joysticks) {
            const SDL_JoystickID id = SDL_GetJoystickID(joystick);
            SDL_CloseJoystick(joystick);
            SDL_DetachVirtualJoystick(id);
        }
        joysticks.clear();
    }
}

// Up to the replay's limit and past it, the most events, the most controls.
const std::vector<Size> reports = {
    {32, 0, 0},  {64, 0, 0},   {INPUT_REPORT_REPLAY_MAX_DEVICES, 0, 0},   {256, 0, 0},
    {512, 0, 0}, {1, 0, 4096}, {INPUT_REPORT_REPLAY_MAX_DEVICES, 255, 0},
};

void register_all()
{
    for (const Size &args : reports) {
        const bool replayed = args[0] <= INPUT_REPORT_REPLAY_MAX_DEVICES;
        for (const auto &[name, function] : std::map<std::string, void (*)(benchmark::State &)>{
                 {"read", read},
                 {"sdl_attach_and_open", sdl_attach_and_open},
                 {"open_and_close", replayed ? open_and_close : nullptr},
                 {"round_trip", replayed ? round_trip : nullptr}}) {
            if (!function) {
                continue;
            }
            auto *benchmark = benchmark::RegisterBenchmark(name.c_str(), function)
                                  ->Args(args)
                                  ->Unit(benchmark::kMillisecond)
                                  ->Repetitions(3)
                                  ->ReportAggregatesOnly(true);
            // Seconds each: once is enough to see it.
            if (!replayed) {
                benchmark->Iterations(1)->Repetitions(1);
            }
        }
    }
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
    register_all();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    SDL_Quit();

    std::printf("\n%-36s %9s %10s %17s %17s %17s\n", "report", "bytes", "read", "SDL attach+open",
                "replay open", "round trip");
    for (const Size &args : reports) {
        const std::string path = report(prefix, args);
        const std::string key = arguments(args);
        const double read_ms = reporter.milliseconds["read/" + key];
        std::printf("%-36s %9ju %7.2f ms", described(args).c_str(),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(path)), read_ms);
        for (const char *name : {"sdl_attach_and_open", "open_and_close", "round_trip"}) {
            const auto found = reporter.milliseconds.find(std::string(name) + "/" + key);
            if (found == reporter.milliseconds.end()) {
                std::printf(" %17s", "refused");
            } else {
                std::printf(" %8.1f ms %5.1fx", found->second, found->second / read_ms);
            }
        }
        std::printf("\n");
        std::filesystem::remove(path);
    }
    return 0;
}

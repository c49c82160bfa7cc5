// What a replay costs before its window starts, and what its ticks cost,
// each against reading the same report in the same run: the replay reads it
// too, so reading is the floor. Prints one table of ratios.

#include "bench_reports.h"
#include "input_report_replay.h"
#include "report_reader.h"
#include "timed_parts.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace bench_reports;
namespace rb = report_builder;
using bench::TimedParts;

constexpr const char *prefix = "replay-bench-";

// What SDL does for an open and a close, without the replay, also past the
// replay's limit: attaching a virtual joystick like the replay's for each
// device, of the same identity, with its mapping, and opening it; one
// update; then closing and detaching them all.
void sdl_attach_and_open(const Size &size)
{
    rb::Pad pad;
    if (const auto controls = static_cast<std::size_t>(size[1])) {
        pad.axes.assign(controls, 0);
        pad.buttons.assign(controls, 0);
        pad.hats.assign(controls, 0);
    }
    const std::string mapping = pad.mapping.substr(pad.mapping.find(','));
    std::vector<SDL_Joystick *> joysticks;
    for (std::int64_t d = 0; d < size[0]; ++d) {
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.naxes = static_cast<Uint16>(pad.axes.size());
        desc.nbuttons = static_cast<Uint16>(pad.buttons.size());
        desc.nhats = static_cast<Uint16>(pad.hats.size());
        desc.vendor_id = static_cast<Uint16>(pad.vendor);
        desc.product_id = static_cast<Uint16>(pad.product);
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
}

// The round trip's work but for its window, timed around its parts: the
// replay opened, OUT started (its start snapshot), every event replayed in
// one tick, OUT stopped (its end snapshot), the replay closed.
void round_trip(TimedParts &parts, const std::string &path, const std::string &out)
{
    parts.time("round_trip", [&] {
        bool opened = false;
        const auto open =
            parts.time("open", [&] { opened = input_report_replay_open(path.c_str()); });
        if (!opened) {
            std::fprintf(stderr, "%s\n", input_report_replay_problem());
            std::exit(1);
        }
        parts.time("start", [&] {
            launcher_input_report_start(out.c_str(), nullptr, nullptr, nullptr, 100);
        });
        parts.time("tick", [] { input_report_replay_tick(); });
        parts.time("stop", [] { launcher_input_report_stop(nullptr); });
        parts.add("open_close", open + parts.time("close", [] { input_report_replay_close(); }));
    });
}

// Up to the replay's limit and past it, the most events, the most controls.
const std::vector<Size> reports = {
    {32, 0, 0},  {64, 0, 0},   {INPUT_REPORT_REPLAY_MAX_DEVICES, 0, 0},   {256, 0, 0},
    {512, 0, 0}, {1, 0, 4096}, {INPUT_REPORT_REPLAY_MAX_DEVICES, 255, 0},
};

// A report's costs side by side in every iteration, in milliseconds: the
// floor, reading it; what SDL does for an open and a close, alone; and
// within the replay's limit, the round trip and its parts.
void replay(benchmark::State &state)
{
    const Size size = {state.range(0), state.range(1), state.range(2)};
    const std::string path = report(prefix, size);
    const std::string out =
        (std::filesystem::temp_directory_path() / "replay-bench-out.jsonl").string();
    const bool replayed = size[0] <= INPUT_REPORT_REPLAY_MAX_DEVICES;
    {
        TimedParts parts(state, 1e3);
        for (auto _ : state) {
            parts.time("sdl_attach_open", [&size] { sdl_attach_and_open(size); });
            // Read just before the open, which reads it too, so that both
            // find SDL and the heap as the same work left them.
            parts.time("read", [&path] {
                benchmark::DoNotOptimize(input_report::read_report_file(path.c_str()));
            });
            if (replayed) {
                round_trip(parts, path, out);
            }
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        }
    }
    std::filesystem::remove(out);
}

void register_all()
{
    for (const Size &args : reports) {
        auto *benchmark = benchmark::RegisterBenchmark("replay", replay)
                              ->Args(args)
                              ->Unit(benchmark::kMillisecond)
                              ->Repetitions(3)
                              ->ReportAggregatesOnly(true);
        // Seconds each: once is enough to see it.
        if (args[0] > INPUT_REPORT_REPLAY_MAX_DEVICES) {
            benchmark->Iterations(1)->Repetitions(1);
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
    bench::MedianCounters counter;
    benchmark::RunSpecifiedBenchmarks(&counter);
    SDL_Quit();

    std::printf("\n| report | bytes | read | SDL alone: attach+open+close | replay open+close | "
                "round trip | of which "
                "open, OUT start, tick, OUT stop, close |\n|---|---|---|---|---|---|---|\n");
    for (const Size &args : reports) {
        const std::string path = report(prefix, args);
        const std::string name = "replay/" + arguments(args);
        const double read_ms = counter(name, "read");
        const auto against_read = [read_ms](double ms) {
            return duration(ms) + " = " + times(ms / read_ms);
        };
        std::printf("| %s | %s | %s | %s", described(args).c_str(),
                    size_of(static_cast<double>(std::filesystem::file_size(path))).c_str(),
                    duration(read_ms).c_str(),
                    against_read(counter(name, "sdl_attach_open")).c_str());
        if (counter.has(name, "round_trip")) {
            std::printf(" | %s | %s |", against_read(counter(name, "open_close")).c_str(),
                        against_read(counter(name, "round_trip")).c_str());
            const char *separator = " ";
            for (const char *part : {"open", "start", "tick", "stop", "close"}) {
                std::printf("%s%s", separator, duration(counter(name, part)).c_str());
                separator = ", ";
            }
            std::printf(" |\n");
        } else {
            std::printf(" | refused | refused | |\n");
        }
        std::filesystem::remove(path);
    }
    return 0;
}

// What the benchmarks that read reports share: the reports, by their size,
// and the medians they are set against each other by.
#pragma once

#include "report_builder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace bench_reports {

// The benchmarks' arguments: devices, controls of each kind (0: a pad's),
// events, and where a benchmark gives a fourth, the report's shape.
using Size = std::vector<std::int64_t>;

enum Shape : std::int64_t {
    pads,         // in both snapshots
    long_mapping, // the controls are buttons alone, each bound by the pad's mapping
    start_only,   // in the start snapshot only: every pad gone at the end
};

inline Shape shape_of(const Size &size)
{
    return size.size() > 3 ? static_cast<Shape>(size[3]) : pads;
}

// A report of `size`: pads of 6 axes, 11 buttons and a hat each (unless it
// gives how many of each) in both snapshots, and presses and releases of the
// last pad's first button, all due at once. Written once into the temporary
// directory, by its name: `prefix` and the size.
inline std::string report(const char *prefix, const Size &size)
{
    const int devices = static_cast<int>(size[0]);
    const auto controls = static_cast<std::size_t>(size[1]);
    const int events = static_cast<int>(size[2]);
    const Shape shape = shape_of(size);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (prefix + std::to_string(devices) + "-" + std::to_string(controls) + "-" +
         std::to_string(events) + (shape == pads ? "" : "-" + std::to_string(shape)) + ".jsonl");
    if (!std::filesystem::exists(path)) {
        report_builder::Pad pad;
        if (controls && shape == long_mapping) {
            pad.buttons.assign(controls, 0);
            pad.mapping = pad.guid + ",Pad,";
            for (std::size_t b = 0; b < controls; ++b) {
                pad.mapping += "b:b" + std::to_string(b) + ",";
            }
        } else if (controls) {
            pad.axes.assign(controls, 0);
            pad.buttons.assign(controls, 0);
            pad.hats.assign(controls, 0);
        }
        report_builder::Recording recording;
        for (int d = 1; d <= devices; ++d) {
            recording.start.push_back(report_builder::with(pad, static_cast<unsigned>(d)));
        }
        if (shape != start_only) {
            recording.end = recording.start;
        }
        for (int e = 0; e < events; ++e) {
            recording.inputs.push_back({0, "button", static_cast<unsigned>(devices), 0, 1 - e % 2});
        }
        std::ofstream(path, std::ios::binary) << report_builder::text_of(recording);
    }
    return path.string();
}

inline std::string report_of(const char *prefix, const benchmark::State &state)
{
    return report(prefix, {state.range(0), state.range(1), state.range(2)});
}

// "32/0/0": how Google Benchmark names a run's arguments.
inline std::string arguments(const Size &size)
{
    std::string text;
    for (const std::int64_t number : size) {
        text += (text.empty() ? "" : "/") + std::to_string(number);
    }
    return text;
}

// "32 devices, 0 events", "10 devices of 3 x 65535, 0 events", "1 device of
// 65535 mapped buttons, 0 events": a report's size, as the tables name it.
inline std::string described(const Size &size)
{
    const std::string controls = !size[1] ? ""
                                 : shape_of(size) == long_mapping
                                     ? " of " + std::to_string(size[1]) + " mapped buttons"
                                     : " of 3 x " + std::to_string(size[1]);
    return std::to_string(size[0]) + (size[0] == 1 ? " device" : " devices") + controls +
           (shape_of(size) == start_only ? " at the start only" : "") + ", " +
           std::to_string(size[2]) + " events";
}

// Keeps each benchmark's median time (its only one when run once), in
// milliseconds, by its name and arguments: "read/32/0/0".
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.aggregate_name == "median" ||
                (run.repetitions == 1 && run.run_type == Run::RT_Iteration)) {
                milliseconds[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> milliseconds;
};

} // namespace bench_reports

// What the benchmarks that read reports share: the reports, by their size,
// and how their tables print.
#pragma once

#include "report_builder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// How the tables print a time in milliseconds, a ratio and a size.
inline std::string duration(double ms)
{
    char text[32];
    if (ms >= 999.5) {
        std::snprintf(text, sizeof text, "%.2f s", ms / 1e3);
    } else if (ms < 0.1) {
        std::snprintf(text, sizeof text, "%.2g µs", ms * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.3g ms", ms);
    }
    return text;
}

inline std::string times(double ratio)
{
    char text[32];
    std::snprintf(text, sizeof text, ratio >= 99.5 ? "%.0f x" : "%.3g x", ratio);
    return text;
}

inline std::string size_of(double bytes)
{
    char text[32];
    if (bytes >= 1e6) {
        std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.0f KB", bytes / 1e3);
    }
    return text;
}

} // namespace bench_reports

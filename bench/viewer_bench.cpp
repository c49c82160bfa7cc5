// What reading a report and viewing it cost, against reading the same file's
// bytes in the same run: the floor that any reader pays. Reports of many
// devices, of the most events and of the most controls a report may hold;
// prints one table of ratios.

#include "bench_reports.h"
#include "findings/findings.h"
#include "output/json_document.h"
#include "report_reader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace bench_reports;

constexpr const char *prefix = "viewer-bench-";

// The floor: the file's bytes into memory.
void bytes(benchmark::State &state)
{
    const std::string path = report_of(prefix, state);
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string text(std::filesystem::file_size(path), '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        benchmark::DoNotOptimize(text.data());
    }
}

void read(benchmark::State &state)
{
    const std::string path = report_of(prefix, state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(input_report::read_report_file(path.c_str()));
    }
}

// What `input_report_view --json` does: read, analyse, find, write.
void view_json(benchmark::State &state)
{
    const std::string path = report_of(prefix, state);
    for (auto _ : state) {
        const input_report::Reading reading = input_report::read_report_file(path.c_str());
        const input_report::Analysis analysis = input_report::analyse(reading.report);
        std::ostringstream out;
        input_report::write_json(out, path.c_str(), reading, &analysis,
                                 input_report::findings_of(reading.report, analysis));
        benchmark::DoNotOptimize(out.tellp());
    }
}

// Devices by tens, the most events a report holds, the most controls of each
// kind on ten devices.
const std::vector<Size> reports = {
    {1000, 0, 0}, {10000, 0, 0}, {100000, 0, 0}, {1, 0, 4096}, {10, 65535, 0},
};

const std::vector<std::pair<const char *, void (*)(benchmark::State &)>> measures = {
    {"bytes", bytes}, {"read", read}, {"view_json", view_json}};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Side by side: each report's three measures run one after another.
    for (const Size &args : reports) {
        for (const auto &[name, function] : measures) {
            benchmark::RegisterBenchmark(name, function)
                ->Args(args)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        }
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-32s %11s %10s %17s %17s\n", "report", "bytes", "bytes in", "read",
                "view --json");
    for (const Size &args : reports) {
        const std::string path = report(prefix, args);
        const std::string key = arguments(args);
        const double floor_ms = reporter.milliseconds["bytes/" + key];
        std::printf("%-32s %11ju %7.2f ms", described(args).c_str(),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(path)), floor_ms);
        for (const char *name : {"read", "view_json"}) {
            const double ms = reporter.milliseconds[std::string(name) + "/" + key];
            std::printf(" %8.1f ms %5.0fx", ms, ms / floor_ms);
        }
        std::printf("\n");
        std::filesystem::remove(path);
    }
    return 0;
}

// What reading a report and viewing it cost, against reading the same file's
// bytes in the same run: the floor that any reader pays. Reports of many
// devices, of the most events and of the most controls a report may hold,
// and the shapes that once took the square of their parts (a mapping of
// tens of thousands of bindings, thousands of devices gone at the end);
// prints one table of ratios, with each page's size against the report's.

#include "bench_reports.h"
#include "findings/findings.h"
#include "output/json_document.h"
#include "output/page/html_page.h"
#include "output/summary.h"
#include "report_reader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace bench_reports;

constexpr const char *prefix = "viewer-bench-";

std::string report_of(const benchmark::State &state)
{
    return report(prefix, {state.range(0), state.range(1), state.range(2), state.range(3)});
}

// The floor: the file's bytes into memory.
void bytes(benchmark::State &state)
{
    const std::string path = report_of(state);
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string text(std::filesystem::file_size(path), '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        benchmark::DoNotOptimize(text.data());
    }
}

void read(benchmark::State &state)
{
    const std::string path = report_of(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(input_report::read_report_file(path.c_str()));
    }
}

// What `input_report_view`, `--json` and `--html` do: read, analyse, find,
// write the summary, the document or the page (with the summary in it).
template <typename Write> void view(benchmark::State &state, Write write)
{
    const std::string path = report_of(state);
    for (auto _ : state) {
        const input_report::Reading reading = input_report::read_report_file(path.c_str());
        const input_report::Analysis analysis = input_report::analyse(reading.report);
        std::ostringstream out;
        write(out, path, reading, analysis, input_report::findings_of(reading.report, analysis));
        benchmark::DoNotOptimize(out.tellp());
    }
}

void view_summary(benchmark::State &state)
{
    view(state, [](std::ostream &out, const std::string &, const auto &reading,
                   const auto &analysis, const auto &findings) {
        input_report::write_summary(out, reading, analysis, findings);
    });
}

void view_json(benchmark::State &state)
{
    view(state, [](std::ostream &out, const std::string &path, const auto &reading,
                   const auto &analysis, const auto &findings) {
        input_report::write_json(out, path.c_str(), reading, &analysis, findings);
    });
}

// Each page's size, by the report's arguments.
std::map<std::string, std::uintmax_t> page_bytes;

void view_html(benchmark::State &state)
{
    view(state, [&state](std::ostream &out, const std::string &, const auto &reading,
                         const auto &analysis, const auto &findings) {
        input_report::write_html(out, reading, analysis, findings);
        page_bytes[arguments({state.range(0), state.range(1), state.range(2), state.range(3)})] =
            static_cast<std::uintmax_t>(out.tellp());
    });
}

struct Row {
    Size size;
    bool page; // whether its page is drawn: thousands of pads' pages are as large as their pads
};

// Devices by tens, the most events a report holds, the most controls of each
// kind on ten devices and on one, one device whose mapping binds each of its
// buttons, and devices present only at the start.
const std::vector<Row> reports = {
    {{1000, 0, 0, pads}, true},          {{10000, 0, 0, pads}, false},
    {{100000, 0, 0, pads}, false},       {{1, 0, 4096, pads}, true},
    {{10, 65535, 0, pads}, true},        {{1, 65535, 0, pads}, true},
    {{1, 65535, 0, long_mapping}, true}, {{10000, 0, 0, start_only}, true},
    {{20000, 0, 0, start_only}, true},
};

const std::vector<std::pair<const char *, void (*)(benchmark::State &)>> measures = {
    {"bytes", bytes},
    {"read", read},
    {"view_summary", view_summary},
    {"view_json", view_json},
    {"view_html", view_html}};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Side by side: each report's measures run one after another.
    for (const Row &row : reports) {
        for (const auto &[name, function] : measures) {
            if (function == view_html && !row.page) {
                continue;
            }
            benchmark::RegisterBenchmark(name, function)
                ->Args(row.size)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        }
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-48s %11s %10s %17s %17s %17s %17s %11s %6s\n", "report", "bytes", "bytes in",
                "read", "summary", "view --json", "view --html", "page", "");
    for (const Row &row : reports) {
        const std::string path = report(prefix, row.size);
        const std::string key = arguments(row.size);
        const auto size = std::filesystem::file_size(path);
        const double floor_ms = reporter.milliseconds["bytes/" + key];
        std::printf("%-48s %11ju %7.2f ms", described(row.size).c_str(),
                    static_cast<std::uintmax_t>(size), floor_ms);
        for (const char *name : {"read", "view_summary", "view_json", "view_html"}) {
            const auto found = reporter.milliseconds.find(std::string(name) + "/" + key);
            if (found == reporter.milliseconds.end()) {
                std::printf(" %17s", "");
            } else {
                std::printf(" %8.1f ms %5.0fx", found->second, found->second / floor_ms);
            }
        }
        if (page_bytes.contains(key)) {
            std::printf(" %11ju %5.1fx", page_bytes[key],
                        static_cast<double>(page_bytes[key]) / static_cast<double>(size));
        }
        std::printf("\n");
        std::filesystem::remove(path);
    }
    return 0;
}

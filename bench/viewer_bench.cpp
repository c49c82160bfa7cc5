// What reading a report and viewing it cost, against reading the same file's
// bytes in the same iterations: the floor that any reader pays. Reports of
// many devices, of the most events and of the most controls a report may
// hold, and the shapes that once took the square of their parts (a mapping
// of tens of thousands of bindings, thousands of devices gone at the end);
// prints one table of ratios, with each page's size and the viewer's peak
// memory against the report's size.

#include "bench_reports.h"
#include "child_usage.h"
#include "findings/findings.h"
#include "output/json_document.h"
#include "output/page/html_page.h"
#include "output/summary.h"
#include "report_reader.h"
#include "timed_parts.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace bench_reports;
using bench::TimedParts;

constexpr const char *prefix = "viewer-bench-";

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

// Each page's size, by the report's arguments.
std::map<std::string, std::uintmax_t> page_bytes;

// A report's costs side by side in every iteration, in milliseconds: the
// floor, the file's bytes into memory; then what `input_report_view` does,
// each step timed: read, analyse, find, and write the summary, the
// document (`--json`) and the page (`--html`). Each output's whole is the
// steps it takes: reading, analysing, finding and its own writing.
void view(benchmark::State &state, bool page)
{
    const Size size = {state.range(0), state.range(1), state.range(2), state.range(3)};
    const std::string path = report(prefix, size);
    TimedParts parts(state, 1e3);
    for (auto _ : state) {
        parts.time("bytes", [&path] {
            std::ifstream in(path, std::ios::binary);
            std::string text(std::filesystem::file_size(path), '\0');
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            benchmark::DoNotOptimize(text.data());
        });
        input_report::Reading reading;
        input_report::Analysis analysis;
        std::vector<input_report::Finding> findings;
        // One statement each: the steps run in this order.
        auto before_writing =
            parts.time("read", [&] { reading = input_report::read_report_file(path.c_str()); });
        before_writing +=
            parts.time("analyse", [&] { analysis = input_report::analyse(reading.report); });
        before_writing += parts.time(
            "find", [&] { findings = input_report::findings_of(reading.report, analysis); });
        const auto written = [&](const char *name, auto write) {
            std::ostringstream out;
            parts.add(name, before_writing +
                                parts.time(std::string("write_") + name, [&] { write(out); }));
            return static_cast<std::uintmax_t>(out.tellp());
        };
        written("summary", [&](std::ostream &out) {
            input_report::write_summary(out, reading, analysis, findings);
        });
        written("json", [&](std::ostream &out) {
            input_report::write_json(out, path.c_str(), reading, &analysis, findings);
        });
        if (page) {
            page_bytes[arguments(size)] = written("html", [&](std::ostream &out) {
                input_report::write_html(out, reading, analysis, findings);
            });
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // The viewer's peak memory, measured first: a child's peak starts from
    // what its parent holds when it forks, so the reports are written by a
    // child of their own and this program stays small until the programs
    // measured have run.
    std::fflush(stdout);
    if (const pid_t writer = fork(); writer == 0) {
        for (const Row &row : reports) {
            report(prefix, row.size);
        }
        _exit(0);
    } else if (writer < 0 || waitpid(writer, nullptr, 0) != writer) {
        std::fprintf(stderr, "cannot write the reports\n");
        return 1;
    }
    std::map<std::string, double> peak_bytes;
    for (const Row &row : reports) {
        const std::string path = report(prefix, row.size);
        peak_bytes[path] = static_cast<double>(
                               bench::usage_of({INPUT_REPORT_VIEW_PATH, "--json", path}).peak_kib) *
                           1024;
    }

    for (const Row &row : reports) {
        benchmark::RegisterBenchmark("view", view, row.page)
            ->Args(row.size)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    bench::MedianCounters counter;
    benchmark::RunSpecifiedBenchmarks(&counter);

    std::printf(
        "\n| report | bytes | bytes in | read | read a MB | summary | view `--json` | view "
        "`--html` | page | `--json` peak memory |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row &row : reports) {
        const std::string path = report(prefix, row.size);
        const std::string name = "view/" + arguments(row.size);
        const auto bytes = static_cast<double>(std::filesystem::file_size(path));
        const double floor_ms = counter(name, "bytes");
        const auto against_floor = [floor_ms](double ms) {
            return duration(ms) + " = " + times(ms / floor_ms);
        };
        std::printf("| %s | %s | %s | %s | %s | %s | %s |", described(row.size).c_str(),
                    size_of(bytes).c_str(), duration(floor_ms).c_str(),
                    against_floor(counter(name, "read")).c_str(),
                    duration(counter(name, "read") / (bytes / 1e6)).c_str(),
                    against_floor(counter(name, "summary")).c_str(),
                    against_floor(counter(name, "json")).c_str());
        if (counter.has(name, "html")) {
            const auto page = static_cast<double>(page_bytes[arguments(row.size)]);
            std::printf(" %s | %s = %s |", against_floor(counter(name, "html")).c_str(),
                        size_of(page).c_str(), times(page / bytes).c_str());
        } else {
            std::printf(" | |");
        }
        const double peak = peak_bytes[path];
        std::printf(" %s = %s |\n", size_of(peak).c_str(), times(peak / bytes).c_str());
        std::filesystem::remove(path);
    }
    return 0;
}

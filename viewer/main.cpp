// input_report_view: says whether a report is valid, summarises it, and
// draws it as an HTML page.
//
//   input_report_view REPORT [--html PAGE]

#include "analysis.h"
#include "summary.h"
#include "utf8_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstring>
#include <fstream>
#include <iostream>

namespace {

// Exit statuses.
constexpr int valid = 0;
constexpr int invalid = 1;
constexpr int unfinished = 2;
constexpr int unusable = 3; // bad arguments, or a file that cannot be read or written

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // The summary's lines end in a line feed on every platform, as the
    // report's do: what a support engineer reads is what the tests check.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const char *report_path = nullptr;
    const char *html_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--html") == 0 && i + 1 < argc) {
            html_path = argv[++i];
        } else if (!report_path && argv[i][0] != '-') {
            report_path = argv[i];
        } else {
            report_path = nullptr;
            break;
        }
    }
    if (!report_path) {
        std::cerr << "usage: input_report_view REPORT [--html PAGE]\n";
        return unusable;
    }

    std::ifstream in;
    if (const auto named = path_from_utf8(report_path)) {
        in.open(*named, std::ios::binary);
    }
    if (!in.is_open()) {
        std::cerr << "Cannot read report: " << report_path << "\n";
        return unusable;
    }
    const input_report::Reading reading = input_report::read_report(in);
    if (reading.verdict == input_report::Verdict::invalid) {
        std::cerr << report_path << ": " << input_report::verdict_line(reading) << "\n";
        return invalid;
    }
    const input_report::Analysis analysis = input_report::analyse(reading.report);
    input_report::write_summary(std::cout, reading, analysis);
    if (html_path) {
        std::ofstream page;
        if (const auto named = path_from_utf8(html_path)) {
            page.open(*named, std::ios::binary);
        }
        input_report::write_html(page, reading, analysis);
        page.close();
        if (!page) {
            std::cerr << "Cannot write page: " << html_path << "\n";
            return unusable;
        }
    }
    return reading.verdict == input_report::Verdict::valid ? valid : unfinished;
}

// input_report_view: says whether reports are valid, summarises them, and
// draws one as an HTML page or describes each as a line of JSON.
//
//   input_report_view [--json] REPORT...
//   input_report_view REPORT --html PAGE

#include "analysis/analysis.h"
#include "asks_for_help.h"
#include "findings/findings.h"
#include "output/descriptions.h"
#include "output/json_document.h"
#include "output/page/html_page.h"
#include "output/summary.h"
#include "program_exit.h"
#include "program_version.h"
#include "text.h"
#include "utf8_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char usage[] =
    "Usage: input_report_view [--json] REPORT...\n"
    "       input_report_view REPORT --html PAGE\n"
    "       input_report_view --version\n"
    "\n"
    "Checks controller input reports, summarises each with its findings, and\n"
    "draws one as a self-contained HTML page.\n"
    "\n"
    "  --json       one line of JSON per report, for tools that read JSON\n"
    "  --html PAGE  also write the report as an HTML page to PAGE\n"
    "\n"
    "Exit status: 0 when every report is valid; 1 when one is invalid; 2 when\n"
    "one is unfinished; 3 when a report cannot be read, the output or the page\n"
    "cannot be written, or the arguments are wrong. With several reports, 3\n"
    "wins over 1, and 1 over 2.\n";

// The viewer's own exit statuses, a report's verdict beside the programs'
// shared ones, and which wins when reports differ.
constexpr int valid = exit_status::succeeded;
constexpr int invalid = 1;
constexpr int unfinished = 2;
constexpr int unusable = exit_status::unusable;

int worse(int a, int b)
{
    const auto weight = [](int status) {
        return status == unfinished ? 1 : status == 0 ? 0 : status + 1;
    };
    return weight(a) >= weight(b) ? a : b;
}

struct Arguments {
    std::vector<const char *> reports;
    const char *html = nullptr;
    bool json = false;
    std::string wrong; // what is wrong with them; empty when nothing
};

Arguments read_arguments(int argc, char **argv)
{
    Arguments arguments;
    for (int i = 1; i < argc && arguments.wrong.empty(); ++i) {
        if (!std::strcmp(argv[i], "--json")) {
            arguments.json = true;
        } else if (!std::strcmp(argv[i], "--html")) {
            if (i + 1 == argc) {
                arguments.wrong = "--html needs the page's path";
            }
            arguments.html = i + 1 < argc ? argv[++i] : nullptr;
        } else if (argv[i][0] == '-' && argv[i][1]) {
            arguments.wrong = std::string("unknown option ") + argv[i];
        } else {
            arguments.reports.push_back(argv[i]);
        }
    }
    if (arguments.wrong.empty() && arguments.reports.empty()) {
        arguments.wrong = "no report named";
    }
    if (arguments.wrong.empty() && arguments.html && arguments.reports.size() > 1) {
        arguments.wrong = "--html takes one report";
    }
    return arguments;
}

int write_page(const char *path, const input_report::Reading &reading,
               const input_report::Analysis &analysis,
               const std::vector<input_report::Finding> &findings)
{
    const auto named = path_from_utf8(path);
    if (!named) {
        std::cerr << "Cannot write page: " << input_report::visible(path) << ": "
                  << open_problem(errno) << "\n";
        return unusable;
    }
    errno = 0;
    std::ofstream page(*named, std::ios::binary);
    if (!page.is_open()) {
        // The streams fail through the C runtime, which leaves the system's
        // reason in errno.
        std::cerr << "Cannot write page: " << input_report::visible(path)
                  << (errno ? ": " + open_problem(errno) : std::string()) << "\n";
        return unusable;
    }
    errno = 0;
    input_report::write_html(page, reading, analysis, findings);
    page.close();
    if (!page) {
        std::cerr << "Cannot write page: " << input_report::visible(path)
                  << (errno ? ": " + open_problem(errno) : std::string()) << "\n";
        return unusable;
    }
    return valid;
}

// Writes `text` to the standard output, flushed; false, with the system's
// reason on the standard error, when it cannot: a summary lost to a full
// disk must not pass for one written.
bool print(const std::string &text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
        std::fflush(stdout) == 0) {
        return true;
    }
    std::cerr << "Cannot write output" << (errno ? ": " + open_problem(errno) : std::string())
              << "\n";
    return false;
}

// Reads, checks and describes one report; its exit status.
int view(const char *path, const Arguments &arguments)
{
    using input_report::Verdict;
    const input_report::Reading reading = input_report::read_report_file(path);
    if (reading.verdict == Verdict::unreadable) {
        std::cerr << "Cannot read report: " << input_report::visible(path) << ": "
                  << reading.problem << "\n";
        if (arguments.json) {
            std::ostringstream document;
            input_report::write_json(document, path, reading, nullptr, {});
            print(document.str());
        }
        return unusable;
    }
    if (reading.verdict == Verdict::invalid) {
        std::cerr << input_report::visible(path) << ": "
                  << input_report::visible(input_report::verdict_line(reading)) << "\n";
    }
    const input_report::Analysis analysis = input_report::analyse(reading.report);
    const auto findings = input_report::findings_of(reading.report, analysis);
    std::ostringstream out;
    if (arguments.json) {
        input_report::write_json(out, path, reading, &analysis, findings);
    } else {
        if (arguments.reports.size() > 1) {
            out << (path == arguments.reports.front() ? "" : "\n")
                << "== " << input_report::visible(path) << " ==\n";
        }
        input_report::write_summary(out, reading, analysis, findings);
    }
    int status = !print(out.str())                     ? unusable
                 : reading.verdict == Verdict::valid   ? valid
                 : reading.verdict == Verdict::invalid ? invalid
                                                       : unfinished;
    if (arguments.html) {
        status = worse(status, write_page(arguments.html, reading, analysis, findings));
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // The summary's lines end in a line feed on every platform, as the
    // report's do: what a support engineer reads is what the tests check.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc > 1 && asks_for_help(argv[1])) {
        std::cout << usage;
        return valid;
    }
    if (argc > 1 && asks_for_version(argv[1])) {
        print_version("input_report_view");
        return valid;
    }
    const Arguments arguments = read_arguments(argc, argv);
    if (!arguments.wrong.empty()) {
        std::cerr << "input_report_view: " << input_report::visible(arguments.wrong) << "\n"
                  << usage;
        return unusable;
    }
    if (arguments.html && same_file(arguments.reports.front(), arguments.html)) {
        std::cerr << "Cannot write page: " << input_report::visible(arguments.html)
                  << " is the report itself\n";
        return unusable;
    }
    int status = valid;
    for (const char *path : arguments.reports) {
        status = worse(status, view(path, arguments));
    }
    return status;
}

// input_report run as a user runs it: a process with arguments, a working
// directory, its output streams, its report file and its exit status. One
// suite, two programs: built with TOOL_UNDER_WINE, it runs the Windows
// program under Wine.

#include "process.h"
#include "report_file.h"

#include <gtest/gtest-spi.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

namespace {

std::string started(const std::string &path)
{
    return "Press and release controller buttons, move sticks and D-pad.\nReport: " + path + "\n";
}

#ifdef TOOL_UNDER_WINE
Outcome run_tool(const std::filesystem::path &cwd, const std::vector<std::string> &args)
{
    return run_under_wine(TOOL_UNDER_WINE, cwd, args);
}

std::string output_of_tool(const std::filesystem::path &cwd, std::vector<std::string> args,
                           int lines, const std::function<void()> &meanwhile)
{
    args.insert(args.begin(), TOOL_UNDER_WINE);
    std::string printed = output_while_running(WINE_RUN, cwd, args, lines, meanwhile);
    std::erase(printed, '\r');
    return printed;
}
#else
Outcome run_tool(const std::filesystem::path &cwd, const std::vector<std::string> &args)
{
    return run(INPUT_REPORT_PATH, cwd, args);
}

std::string output_of_tool(const std::filesystem::path &cwd, const std::vector<std::string> &args,
                           int lines, const std::function<void()> &meanwhile)
{
    return output_while_running(INPUT_REPORT_PATH, cwd, args, lines, meanwhile);
}
#endif

using Tool = SdlTest;

TEST_F(Tool, RecordsShortWindows)
{
    const struct {
        std::vector<std::string> args;
        unsigned duration_ms;
    } cases[] = {
        {{"r.jsonl", "250"}, 250},      {{"r.jsonl", "+250"}, 250},
        {{"r.jsonl", "  250"}, 250},    {{"r.jsonl", "250xyz"}, 250},
        {{"r.jsonl", "abc"}, 100},      {{"r.jsonl", ""}, 100},
        {{"r.jsonl", "0x10"}, 100},     {{"r.jsonl", "-4294967295"}, 100},
        {{"r.jsonl", "250", "9"}, 250},
    };
    for (const auto &c : cases) {
        const std::string label = "args: " + c.args.at(1);
        const Outcome result = run_tool(dir, c.args);
        EXPECT_EQ(result.status, 0) << label;
        EXPECT_EQ(result.out, started("r.jsonl")) << label;
        EXPECT_EQ(result.err, "") << label;

        const std::vector<json> report = read_report(file("r.jsonl"));
        ASSERT_EQ(report.size(), 6u) << label;
        EXPECT_EQ(report.front()["duration_ms"], c.duration_ms) << label;
        EXPECT_EQ(report.front()["config_path"], "") << label;
        EXPECT_EQ(report.front()["keybinds_path"], "") << label;
        EXPECT_EQ(report[2]["model_available"], false) << label;
        EXPECT_EQ(report[3]["model_available"], false) << label;
        EXPECT_GE(report.back()["elapsed_ms"].get<unsigned>(), c.duration_ms) << label;
    }
}

// Long windows are read from the header, which is in the file before the
// instruction is printed; the process is then ended early.
TEST_F(Tool, LongWindowsAndDefaults)
{
    const struct {
        std::vector<std::string> args;
        std::string path;
        unsigned duration_ms;
    } cases[] = {
        {{}, "controller-report.jsonl", 10000},
        {{"named report.jsonl"}, "named report.jsonl", 10000},
        {{"r.jsonl", "30001"}, "r.jsonl", 30000},
        {{"r.jsonl", "-5"}, "r.jsonl", 30000},
        // Windows' unsigned long has 32 bits, Linux's 64: the window reads
        // the same.
        {{"r.jsonl", "4294967296"}, "r.jsonl", 30000},
        {{"r.jsonl", "99999999999999999999"}, "r.jsonl", 30000},
    };
    for (const auto &c : cases) {
        // Read before the process is ended: the first three lines must be
        // there as soon as the instruction is.
        std::vector<std::string> lines;
        const std::string printed =
            output_of_tool(dir, c.args, 2, [&] { lines = read_lines(file(c.path)); });

        EXPECT_EQ(printed, started(c.path)) << c.path;
        ASSERT_EQ(lines.size(), 3u) << c.path;
        EXPECT_EQ(json::parse(lines[0])["duration_ms"], c.duration_ms) << c.path;
        EXPECT_EQ(json::parse(lines[1])["kind"], "enumeration") << c.path;
        EXPECT_EQ(json::parse(lines[2])["phase"], "begin") << c.path;
        std::filesystem::remove(file(c.path));
    }
}

TEST_F(Tool, RefusedStartsExitWithOne)
{
    const struct {
        std::string path;
    } cases[] = {{""}, {"missing/r.jsonl"}, {"."}};
    for (const auto &c : cases) {
        const Outcome result = run_tool(dir, {c.path, "100"});
        EXPECT_EQ(result.status, 1) << c.path;
        EXPECT_EQ(result.out, "") << c.path;
        EXPECT_EQ(result.err, "Cannot create input report: " + c.path + "\n") << c.path;
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << c.path;
    }
}

TEST_F(Tool, HelpRecordsNothing)
{
    for (const char *asked : {"--help", "-h", "/?"}) {
        const Outcome result = run_tool(dir, {asked, "100"});
        EXPECT_EQ(result.status, 0) << asked;
        EXPECT_EQ(result.out.rfind("Usage: input_report [REPORT_PATH [WINDOW_MS]]\n", 0), 0u)
            << asked << " printed:\n"
            << result.out;
        EXPECT_NE(result.out.find("Exit status"), std::string::npos) << asked;
        EXPECT_EQ(result.err, "") << asked;
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << asked;
    }
    // Anything else is a report path, however it looks.
    const Outcome result = run_tool(dir, {"--helpful", "100"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, started("--helpful"));
}

// Paths outside the ANSI code page of a Windows system reach the file
// system intact.
TEST_F(Tool, Utf8Path)
{
    const std::string name = "Manette \xc3\xa9 \xe2\x98\x83.jsonl";
    const Outcome result = run_tool(dir, {name, "100"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, started(name));
    EXPECT_EQ(read_report(file(name)).back()["kind"], "complete");
}

#ifndef TOOL_UNDER_WINE
// An environment variable set for the programs the test starts, and put
// back after.
class Environment {
  public:
    Environment(const char *name, const char *value) : name_(name)
    {
        if (const char *before = std::getenv(name)) {
            before_ = before;
        }
        setenv(name, value, 1);
    }
    ~Environment()
    {
        if (before_) {
            setenv(name_, before_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

  private:
    const char *name_;
    std::optional<std::string> before_;
};

// The virtual controllers of tests/virtual_pads_preload.c inside the
// programs the test starts.
struct WithVirtualPads : Environment {
    WithVirtualPads() : Environment("LD_PRELOAD", VIRTUAL_PADS_PRELOAD) {}
};

// A terminal that moves its cursor, whatever the one the tests run in.
struct CapableTerminal : Environment {
    CapableTerminal() : Environment("TERM", "xterm") {}
};

const std::string on_terminal =
    "Press and release controller buttons, move sticks and D-pad.\r\nReport: r.jsonl\r\n";
const std::string nothing_found =
    "No controller found. Connect the controller, then run input_report again.";
// What the virtual pads' script leaves, as the closing lines say it.
// Broken between words to fit the 80 columns the terminal has.
const std::string demo_pads_closing =
    "Demo Pad: not used: Y, left stick click, right stick; not all the way: left\r\n"
    "  stick down, right trigger.\r\n"
    "Demo PS Pad: everything used.\r\n"
    "Demo Stick: not used: button 2, button 3, button 4, axis 1, axis 2; not all the\r\n"
    "  way: hat 0 down/left.\r\n"
    "Late Pad: connected too late, not recorded. Run again with it connected.\r\n";

// What follows each carriage return that starts a countdown, up to the next.
std::vector<std::string> countdowns(const std::string &output)
{
    std::vector<std::string> drawn;
    std::istringstream parts(output);
    for (std::string part; std::getline(parts, part, '\r');) {
        if (part.starts_with("Recording: ")) {
            drawn.push_back(part);
        }
    }
    return drawn;
}

int seconds_in(const std::string &countdown)
{
    return std::atoi(countdown.c_str() + std::string("Recording: ").size());
}

// The countdown was drawn and never went up, from no more than the window's
// seconds. When each draw comes depends on the machine's speed: which
// seconds are drawn is not checked.
void expect_counts_down(const std::vector<std::string> &drawn, int window_seconds)
{
    EXPECT_FALSE(drawn.empty());
    int before = window_seconds;
    for (const std::string &countdown : drawn) {
        EXPECT_GE(seconds_in(countdown), 1) << countdown;
        EXPECT_LE(seconds_in(countdown), before) << countdown;
        before = seconds_in(countdown);
    }
}

// On a terminal the seconds left count down below the instruction, with
// the news that no controller was found at once under them; at the end
// those lines are cleared and the news stays. (The terminal turns each
// line feed into CR LF.)
TEST_F(Tool, SaysAtOnceOnATerminalThatNothingWasFound)
{
    const CapableTerminal terminal;
    const Outcome result = run_on_terminal(INPUT_REPORT_PATH, dir, {"r.jsonl", "1500"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind(on_terminal, 0), 0u) << result.out;
    const std::string live = result.out.substr(std::min(on_terminal.size(), result.out.size()));
    const std::vector<std::string> drawn = countdowns(live);
    expect_counts_down(drawn, 2);
    ASSERT_FALSE(drawn.empty()) << live;
    const std::string first_draw = "\rRecording: " + std::to_string(seconds_in(drawn.front())) +
                                   " s left\x1b[K\r\n  " + nothing_found + "\x1b[K\x1b[1A\r";
    EXPECT_EQ(live.rfind(first_draw, 0), 0u) << live;
    const std::string end = "\r\x1b[K\r\n\x1b[K\x1b[1A\r" + nothing_found + "\r\n";
    EXPECT_TRUE(live.ends_with(end)) << live;
    EXPECT_EQ(read_report(file("r.jsonl")).back()["kind"], "complete");
}

// With controllers, each has its live line, redrawn as the player goes,
// and the closing lines say what was never used and what not all the way.
TEST_F(Tool, ShowsEachControllerOnATerminal)
{
    const CapableTerminal terminal;
    const WithVirtualPads pads;
    const Outcome result = run_on_terminal(INPUT_REPORT_PATH, dir, {"r.jsonl", "2000"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind(on_terminal, 0), 0u) << result.out;
    for (const char *line :
         {"\n  Demo Pad     0/18 done, to do: A, B, X, Y, Back, Start, 12 more\x1b[K",
          "\n  Demo Pad     13/18 done, to do: Y, left stick click, left stick down, 2 more\x1b[K",
          "\n  Demo PS Pad  all 18 done\x1b[K",
          "\n  Demo Stick   buttons 2/5, axes 1/3, hat directions 2/4\x1b[K",
          "\n  Late Pad     not recorded (too late): run again with it connected"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << " in\n" << result.out;
    }
    EXPECT_TRUE(result.out.ends_with("\x1b[K\x1b[4A\r" + demo_pads_closing)) << result.out;
    EXPECT_EQ(snapshots(read_report(file("r.jsonl"))).start.size(), 3u);
}

// A terminal that cannot move its cursor gets the news that no controller
// was found at once, on a line of its own, then the countdown redrawn on
// one line after a carriage return, cleared at the end; the news stays
// above it and is not said twice.
TEST_F(Tool, DumbTerminalGetsTheCountdownOnOneLine)
{
    const Environment dumb("TERM", "dumb");
    const Outcome result = run_on_terminal(INPUT_REPORT_PATH, dir, {"r.jsonl", "1500"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string news = on_terminal + nothing_found + "\r\n";
    EXPECT_EQ(result.out.rfind(news + "\rRecording: ", 0), 0u) << result.out;
    const std::vector<std::string> drawn = countdowns(result.out);
    expect_counts_down(drawn, 2);
    for (const std::string &countdown : drawn) {
        EXPECT_EQ(countdown, "Recording: " + std::to_string(seconds_in(countdown)) + " s left");
    }
    const std::string cleared(std::string("Recording: 1 s left").size(), ' ');
    EXPECT_TRUE(result.out.ends_with("\r" + cleared + "\r")) << result.out;
    EXPECT_EQ(result.out.find(nothing_found, news.size()), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
}

// With controllers, that one line carries each one's progress after the
// countdown, as many as fit in 79 columns, and the closing lines follow.
TEST_F(Tool, DumbTerminalGetsEachControllerOnTheCountdownLine)
{
    const Environment dumb("TERM", "dumb");
    const WithVirtualPads pads;
    const Outcome result = run_on_terminal(INPUT_REPORT_PATH, dir, {"r.jsonl", "2000"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind(on_terminal + "\rRecording: ", 0), 0u) << result.out;
    const std::vector<std::string> drawn = countdowns(result.out);
    expect_counts_down(drawn, 2);
    for (const char *progress : {" s left  Demo Pad 0/18, Demo PS Pad 0/18, Demo Stick 0/12",
                                 " s left  Demo Pad 13/18, Demo PS Pad 18/18, Demo Stick 5/12, "
                                 "1 more"}) {
        EXPECT_NE(result.out.find(progress), std::string::npos) << progress << " in\n"
                                                                << result.out;
    }
    for (const std::string &countdown : drawn) {
        EXPECT_LE(countdown.size(), 79u) << countdown;
    }
    // The last line drawn is cleared, and the closing lines take its place.
    ASSERT_FALSE(drawn.empty());
    std::string last = drawn.back();
    last.erase(last.find_last_not_of(' ') + 1);
    EXPECT_TRUE(
        result.out.ends_with("\r" + std::string(last.size(), ' ') + "\r" + demo_pads_closing))
        << result.out;
    EXPECT_EQ(result.out.find(nothing_found), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
}

// Whether the report's last whole line is the one that closes it; the
// recording may be writing the next.
bool report_complete(const std::filesystem::path &path)
{
    std::string text = read_file(path);
    text.erase(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n'));
    const json last = json::parse(text.substr(text.find_last_of('\n') + 1), nullptr, false);
    return last.is_object() && last.value("kind", "") == "complete";
}

// A terminal that takes no output (paused with Ctrl+S) holds up only the
// display: the recording runs to its end and the report is finished while
// the terminal still takes nothing. Written from the loop that reads the
// pads, the display's next write would stop the loop, and the report would
// not be finished until the terminal took output again. The deadline only
// keeps a stopped loop from hanging the test.
TEST_F(Tool, PausedTerminalCostsOnlyTheDisplay)
{
    const CapableTerminal terminal;
    const WithVirtualPads pads;
    bool finished_while_paused = false;
    const Outcome result =
        run_on_terminal(INPUT_REPORT_PATH, dir, {"r.jsonl", "2000"}, [&](OnTerminal &on) {
            ASSERT_TRUE(on.read_until("Recording: ")) << on.printed;
            on.pause_output();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!(finished_while_paused = report_complete(file("r.jsonl"))) &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            on.resume_output();
        });
    EXPECT_TRUE(finished_while_paused);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out.ends_with(demo_pads_closing)) << result.out;
    EXPECT_FALSE(events_of(read_report(file("r.jsonl"))).empty());
}

// Where the program itself was held up (here stopped for a second), the
// player is told at the end that input may be missing there: in a long
// window a span of at least that second; in a short one that the stop
// outlasts, no span past the window's end, where nothing is recorded. A
// stopped program reads no pads, whatever the machine's speed.
TEST_F(Tool, SaysWhereTheProgramWasHeldUp)
{
    const CapableTerminal terminal;
    for (const double window_s : {6.0, 0.5}) {
        const Outcome result =
            run_on_terminal(INPUT_REPORT_PATH, dir,
                            {"r.jsonl", std::to_string(int(window_s * 1000))}, [&](OnTerminal &on) {
                                ASSERT_TRUE(on.read_until("Recording: ")) << on.printed;
                                ASSERT_EQ(kill(on.pid, SIGSTOP), 0);
                                int status = 0;
                                ASSERT_EQ(waitpid(on.pid, &status, WUNTRACED), on.pid);
                                std::this_thread::sleep_for(std::chrono::seconds(1));
                                ASSERT_EQ(kill(on.pid, SIGCONT), 0);
                            });
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(report_complete(file("r.jsonl")));
        // Others, shorter, may come on a busy machine.
        const std::regex span("from\\s+([0-9]+\\.[0-9])\\s+s\\s+to\\s+([0-9]+\\.[0-9])\\s+s");
        bool second_long = false;
        for (auto found = std::sregex_iterator(result.out.begin(), result.out.end(), span);
             found != std::sregex_iterator(); ++found) {
            second_long = second_long || std::stod((*found)[2]) - std::stod((*found)[1]) >= 1.0;
            EXPECT_LE(std::stod((*found)[2]), window_s) << result.out;
        }
        if (window_s > 1.0) {
            EXPECT_TRUE(second_long) << result.out;
            EXPECT_TRUE(result.out.ends_with("run it again.\r\n")) << result.out;
        }
    }
}

// Written to a file, the output is the two lines whatever the controllers;
// and the report is the same whether the live lines run or not.
TEST_F(Tool, FilesGetTheTwoLinesAndTheSameReport)
{
    const WithVirtualPads pads;
    const Outcome to_file = run(INPUT_REPORT_PATH, dir, {"file.jsonl", "1000"});
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, started("file.jsonl"));
    const Outcome on_terminal = run_on_terminal(INPUT_REPORT_PATH, dir, {"terminal.jsonl", "1000"});
    EXPECT_EQ(on_terminal.status, 0) << on_terminal.err;

    const std::vector<json> file_report = read_report(file("file.jsonl"));
    const std::vector<json> terminal_report = read_report(file("terminal.jsonl"));
    EXPECT_EQ(events_of(terminal_report), events_of(file_report));
    EXPECT_FALSE(events_of(file_report).empty());
    EXPECT_EQ(snapshots(terminal_report).start, snapshots(file_report).start);
    EXPECT_EQ(snapshots(terminal_report).end, snapshots(file_report).end);
}

// The path a user gave is printed as it is safe on a terminal: control
// characters as escapes, a byte that is not UTF-8 as U+FFFD.
TEST_F(Tool, PathsPrintedSafely)
{
    const std::string name = "r\x1b]0;title\x07\xff.jsonl";
    const std::string shown = "r\\x1b]0;title\\x07\xef\xbf\xbd.jsonl";
    const Outcome recorded = run(INPUT_REPORT_PATH, dir, {name, "100"});
    EXPECT_EQ(recorded.status, 0) << recorded.err;
    EXPECT_EQ(recorded.out, started(shown));
    EXPECT_EQ(read_report(file(name)).back()["kind"], "complete");

    const Outcome refused = run(INPUT_REPORT_PATH, dir, {"missing\r/" + name, "100"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Cannot create input report: missing\\x0d/" + shown + "\n");
}

TEST_F(Tool, WriteFailureExitsWithOne)
{
    const Outcome result = run(INPUT_REPORT_PATH, dir, {"/dev/full", "100"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, started("/dev/full"));
    EXPECT_EQ(result.err, "Cannot write input report: /dev/full\n");
}

// A program that cannot be started fails the test and is neither waited
// for nor signalled: pid -1 would mean every process there is.
TEST_F(Tool, FailedStartEndsNothing)
{
    const std::filesystem::path missing = dir;
    Outcome result;
    EXPECT_NONFATAL_FAILURE(result = run("/nonexistent/program", missing, {}), "cannot start");
    EXPECT_EQ(result.status, -1);
    bool called = false;
    std::string printed = "unchanged";
    EXPECT_NONFATAL_FAILURE(printed = output_while_running("/nonexistent/program", missing, {}, 1,
                                                           [&] { called = true; }),
                            "cannot start");
    EXPECT_FALSE(called);
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "nothing left behind";
}

#endif

} // namespace

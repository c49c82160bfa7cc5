// The Windows build of input_report, run under Wine as a user would run it
// on Windows.

#include "process.h"
#include "report_file.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

class WindowsTool : public RecorderTest {
  protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        // The prefix the Windows set-up made; Wine's own diagnostics off.
        setenv("WINEPREFIX", WINE_PREFIX, 1);
        setenv("WINEDEBUG", "-all", 1);
    }
};

std::string without_carriage_returns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

// Standard error without Wine's own lines. Now and then, when SDL is shut
// down within milliseconds of its start, Wine reports a page fault in one of
// its threads after the program has written its message; the exit status
// stays the program's.
std::string program_errors(const std::string &err)
{
    std::istringstream lines(err);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("wine: ", 0) != 0) {
            kept += line + "\n";
        }
    }
    return kept;
}

std::string started(const std::string &path)
{
    return "Press and release controller buttons, move sticks and D-pad.\nReport: " + path + "\n";
}

Outcome run_exe(const std::filesystem::path &cwd, std::vector<std::string> args)
{
    args.insert(args.begin(), INPUT_REPORT_EXE);
    Outcome result = run(WINE_PATH, cwd, args);
    result.out = without_carriage_returns(result.out);
    result.err = program_errors(without_carriage_returns(result.err));
    return result;
}

// Starts the program, waits for its instruction, reads the report's first
// lines and ends the program: for windows too long to wait out.
std::vector<std::string> first_lines(const std::filesystem::path &cwd,
                                     std::vector<std::string> args, const std::string &path)
{
    args.insert(args.begin(), INPUT_REPORT_EXE);
    std::vector<std::string> lines;
    const std::string printed =
        output_while_running(WINE_PATH, cwd, args, 2, [&] { lines = read_lines(cwd / path); });
    EXPECT_EQ(without_carriage_returns(printed), started(path));
    std::filesystem::remove(cwd / path);
    return lines;
}

TEST_F(WindowsTool, NoJoystickReportHasOnlyLineFeeds)
{
    std::filesystem::create_directory(file("sub dir"));
    const Outcome result = run_exe(dir, {"sub dir\\report one.jsonl", "250"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, started("sub dir\\report one.jsonl"));
    EXPECT_EQ(result.err, "");

    const auto path = file("sub dir") / "report one.jsonl";
    EXPECT_EQ(read_file(path).find('\r'), std::string::npos);
    const std::vector<std::string> lines = read_lines(path);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], R"({"kind":"header","schema":"talvex-input-report/1","sdl_major":3,)"
                        R"("duration_ms":250,"config_path":"","keybinds_path":""})");
    EXPECT_EQ(lines[1], R"({"kind":"enumeration","raw_count":0})");
    EXPECT_EQ(lines[2],
              R"({"kind":"assignments","phase":"begin","model_available":false,"players":[]})");
    EXPECT_EQ(lines[3],
              R"({"kind":"assignments","phase":"end","model_available":false,"players":[]})");
    EXPECT_EQ(lines[4], R"({"kind":"enumeration","raw_count":0})");
    EXPECT_EQ(json::parse(lines[5])["events"], 0);
}

// Windows' unsigned long has 32 bits, Linux's 64: the window reads the same.
TEST_F(WindowsTool, WindowArgumentAndDefaults)
{
    const struct {
        std::vector<std::string> args;
        std::string path;
        unsigned duration_ms;
    } cases[] = {
        {{}, "controller-report.jsonl", 10000},
        {{"r.jsonl", "-5"}, "r.jsonl", 30000},
        {{"r.jsonl", "4294967296"}, "r.jsonl", 30000},
        {{"r.jsonl", "99999999999999999999"}, "r.jsonl", 30000},
    };
    for (const auto &c : cases) {
        const std::vector<std::string> lines = first_lines(dir, c.args, c.path);
        ASSERT_FALSE(lines.empty()) << c.path;
        EXPECT_EQ(json::parse(lines[0])["duration_ms"], c.duration_ms) << c.path;
    }

    const Outcome wrapped = run_exe(dir, {"r.jsonl", "-4294967295"});
    EXPECT_EQ(wrapped.status, 0);
    EXPECT_EQ(read_report(file("r.jsonl")).front()["duration_ms"], 100) << "1, raised to 100";
}

TEST_F(WindowsTool, RefusedStart)
{
    const Outcome result = run_exe(dir, {"missing\\r.jsonl", "100"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Cannot create input report: missing\\r.jsonl\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Paths outside the system's ANSI code page reach the file system intact.
TEST_F(WindowsTool, Utf8Path)
{
    const std::string name = "Manette \xc3\xa9 \xe2\x98\x83.jsonl";
    const Outcome result = run_exe(dir, {name, "100"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, started(name));
    EXPECT_EQ(read_report(file(name)).back()["kind"], "complete");
}

// A launcher without the manifest passes UTF-8 paths to the libraries; the
// program checks what it can only see from inside (see its source).
TEST_F(WindowsTool, Utf8PathsWithoutTheManifest)
{
    const Outcome result = run(WINE_PATH, dir, {UTF8_PATHS_EXE});
    EXPECT_EQ(result.status, 0) << program_errors(without_carriage_returns(result.err));
    const auto report = file("report \xc3\xa9 \xe2\x98\x83.jsonl");
    EXPECT_TRUE(std::filesystem::exists(report)) << report;
    EXPECT_EQ(read_report(report).back()["kind"], "complete");
}

} // namespace

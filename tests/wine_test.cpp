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

// For the same reports the Windows viewer writes what the Linux viewer
// writes, byte for byte: a support engineer on Windows sees what the tests
// check.
TEST_F(WindowsTool, ViewerWritesWhatTheLinuxViewerWrites)
{
    for (const char *name : {"moving-pad.jsonl", "launcher.jsonl", "cut-off.jsonl"}) {
        std::filesystem::copy_file(std::filesystem::path(READER_CORPUS) / name, file(name));
        const Outcome linux = run(INPUT_REPORT_VIEW_PATH, dir, {name, "--html", "linux.html"});
        const Outcome windows = run(WINE_PATH, dir, {VIEW_EXE, name, "--html", "windows.html"});
        EXPECT_EQ(windows.status, linux.status) << name;
        EXPECT_EQ(windows.out, linux.out) << name;
        EXPECT_EQ(read_file(file("windows.html")), read_file(file("linux.html"))) << name;
        EXPECT_FALSE(read_file(file("linux.html")).empty()) << name;
    }
}

// The players' download, unpacked where a player might put it: a folder
// whose path has spaces and characters outside the ANSI code page. A report
// is recorded, viewed and replayed with the programs in it.
TEST_F(WindowsTool, PackageRecordsViewsAndReplays)
{
    const auto downloads = file("T\xc3\xa9l\xc3\xa9"
                                "chargements \xe2\x98\x83");
    std::filesystem::create_directory(downloads);
    ASSERT_EQ(run(CMAKE_PATH, downloads, {"-E", "tar", "xf", WINDOWS_PACKAGE}).status, 0);
    const std::filesystem::path folder = *std::filesystem::directory_iterator(downloads);
    EXPECT_EQ(folder.filename().string().rfind("input_report-", 0), 0u) << folder;
    for (const char *name : {"input_report.exe", "input_report_view.exe", "input_report_replay.exe",
                             "SDL3.dll", "README.txt", "LICENSE-SDL3.txt"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    const auto program = [&folder](const char *name) { return (folder / name).string(); };

    const Outcome recorded =
        run(WINE_PATH, folder, {program("input_report.exe"), "r.jsonl", "100"});
    EXPECT_EQ(recorded.status, 0) << program_errors(recorded.err);
    const Outcome viewed = run(WINE_PATH, folder, {program("input_report_view.exe"), "r.jsonl"});
    EXPECT_EQ(viewed.status, 0) << program_errors(viewed.err);
    EXPECT_EQ(viewed.out.rfind("Report: valid and finished.\n", 0), 0u) << viewed.out;
    const Outcome replayed =
        run(WINE_PATH, folder, {program("input_report_replay.exe"), "r.jsonl", "again.jsonl"});
    EXPECT_EQ(replayed.status, 0) << program_errors(replayed.err);
    EXPECT_EQ(read_report(folder / "again.jsonl").back()["kind"], "complete");
}

} // namespace

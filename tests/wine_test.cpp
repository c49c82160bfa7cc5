// The Windows build of input_report, run under Wine as a user would run it
// on Windows.

#include "process.h"
#include "report_builder.h"
#include "report_file.h"

#include <cstdlib>

namespace {

using WindowsTool = SdlTest;

std::string started(const std::string &path)
{
    return "Press and release controller buttons, move sticks and D-pad.\nReport: " + path + "\n";
}

TEST_F(WindowsTool, NoJoystickReportHasOnlyLineFeeds)
{
    std::filesystem::create_directory(file("sub dir"));
    const Outcome result =
        run_under_wine(INPUT_REPORT_EXE, dir, {"sub dir\\report one.jsonl", "250"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, started("sub dir\\report one.jsonl"));
    EXPECT_EQ(result.err, "");

    const auto path = file("sub dir") / "report one.jsonl";
    EXPECT_EQ(read_file(path).find('\r'), std::string::npos);
    const std::vector<std::string> lines = read_lines(path);
    ASSERT_EQ(lines.size(), 6u);
    using namespace report_builder;
    const unsigned elapsed_ms = json::parse(lines[5])["elapsed_ms"];
    EXPECT_EQ(read_file(path), header_line(250) + snapshot({}) + assignments("begin", {}) +
                                   assignments("end", {}) + snapshot({}) +
                                   complete_line(elapsed_ms, 0, 0));
}

// On a terminal Wine gives the program a console, and writes what reaches
// that console to the terminal in the locale's character set: the path and
// the closing line arrive as written, "é" and "☃" included (through the C
// runtime and the console's code page, "é" came out as "Ã©"). Nobody is at
// that console: the program ends without waiting for Enter.
TEST_F(WindowsTool, ConsoleShowsUtf8AndNeverWaits)
{
    const char *locale = std::getenv("LC_ALL");
    const std::string saved = locale ? locale : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    const std::string name = "Manette \xc3\xa9 \xe2\x98\x83.jsonl";
    const Outcome result = run_on_terminal(WINE_RUN, dir, {INPUT_REPORT_EXE, name, "200"});
    if (locale) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Report: " + name), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("No controller found. Connect the controller, then run "
                              "input_report again."),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Press Enter"), std::string::npos) << result.out;
    EXPECT_EQ(read_report(file(name)).back()["kind"], "complete");
}

TEST_F(WindowsTool, Version)
{
    for (const auto &[exe, name] :
         {std::pair{INPUT_REPORT_EXE, "input_report"}, std::pair{VIEW_EXE, "input_report_view"},
          std::pair{REPLAY_EXE, "input_report_replay"}}) {
        const Outcome result = run_under_wine(exe, dir, {"--version", "r.jsonl"});
        EXPECT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_EQ(result.out.rfind(std::string(name) + " " + INPUT_REPORT_VERSION + "\nSDL 3.", 0),
                  0u)
            << result.out;
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << name << " wrote a file";
    }
}

// A launcher without the manifest passes UTF-8 paths to the libraries; the
// program checks what it can only see from inside (see its source).
TEST_F(WindowsTool, Utf8PathsWithoutTheManifest)
{
    const Outcome result = run_under_wine(UTF8_PATHS_EXE, dir, {});
    EXPECT_EQ(result.status, 0) << result.err;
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
        std::vector<std::string> args = {VIEW_EXE, name, "--html", "windows.html"};
        const Outcome windows = run(WINE_RUN, dir, args);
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
    // The project's licence and the notice of everything the programs carry.
    for (const char *name : {"input_report.exe", "input_report_view.exe", "input_report_replay.exe",
                             "SDL3.dll", "README.txt", "LICENSE.txt", "licenses/SDL3.txt",
                             "licenses/nlohmann-json.txt", "licenses/mingw-w64-runtime.txt"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    const auto program = [&folder](const char *name) { return (folder / name).string(); };

    const Outcome recorded =
        run_under_wine(program("input_report.exe"), folder, {"r.jsonl", "100"});
    EXPECT_EQ(recorded.status, 0) << recorded.err;
    const Outcome viewed = run_under_wine(program("input_report_view.exe"), folder, {"r.jsonl"});
    EXPECT_EQ(viewed.status, 0) << viewed.err;
    EXPECT_EQ(viewed.out.rfind("Report: valid and finished.\n", 0), 0u) << viewed.out;
    const Outcome replayed =
        run_under_wine(program("input_report_replay.exe"), folder, {"r.jsonl", "again.jsonl"});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(read_report(folder / "again.jsonl").back()["kind"], "complete");
}

} // namespace

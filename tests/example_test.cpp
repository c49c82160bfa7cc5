// The embedding example, run as a process: it must keep working as the
// recorder changes. Built with EXAMPLE_UNDER_WINE, the Windows build's
// example runs under Wine.

#include "process.h"
#include "report_file.h"

namespace {

Outcome run_example(const std::filesystem::path &cwd, const std::vector<std::string> &args)
{
#ifdef EXAMPLE_UNDER_WINE
    return run_under_wine(EXAMPLE_UNDER_WINE, cwd, args);
#else
    return run(LAUNCHER_LOOP_PATH, cwd, args);
#endif
}

using Example = SdlTest;

TEST_F(Example, LauncherLoopStopsEarlyAndRecordsTheRebinding)
{
    const Outcome result = run_example(dir, {"launcher.jsonl", "30000", "150"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::vector<json> report = read_report(file("launcher.jsonl"));
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(report[0]["config_path"], "launcher.cfg");
    EXPECT_EQ(report[0]["keybinds_path"], "keybinds.cfg");
    const json &begin = report[2]["players"][0]["bindings"][4];
    const json &end = report[3]["players"][0]["bindings"][4];
    EXPECT_EQ(begin["gamepad"], "Button 4");
    EXPECT_EQ(end["gamepad"], "Right Shoulder");
    EXPECT_EQ(end["pad_value"], 10);
    const unsigned elapsed = report.back()["elapsed_ms"];
    EXPECT_GE(elapsed, 150u);
    EXPECT_LT(elapsed, 30000u) << "stopped early";
}

} // namespace

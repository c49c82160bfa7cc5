// The three programs' one convention: --help, -h and /? print the usage on
// standard output and do nothing else; wrong arguments print it on standard
// error with status 3 (the console program takes every argument as given).

#include "process.h"
#include "report_file.h"

namespace {

using Programs = RecorderTest;

TEST_F(Programs, HelpAndWrongArguments)
{
    const struct {
        const char *path;
        const char *name;
        bool takes_every_argument;
        std::vector<std::string> wrong;
    } programs[] = {
        {INPUT_REPORT_PATH, "input_report", true, {}},
        {INPUT_REPORT_VIEW_PATH, "input_report_view", false, {}},
        {INPUT_REPORT_REPLAY_PATH, "input_report_replay", false, {"only-one.jsonl"}},
    };
    for (const auto &program : programs) {
        const std::string usage = std::string("Usage: ") + program.name + " ";
        for (const char *asked : {"--help", "-h", "/?"}) {
            const Outcome help = run(program.path, dir, {asked});
            EXPECT_EQ(help.status, 0) << program.name << " " << asked;
            EXPECT_EQ(help.out.rfind(usage, 0), 0u) << program.name << " " << asked << ":\n"
                                                    << help.out;
            EXPECT_NE(help.out.find("Exit status"), std::string::npos) << program.name;
            EXPECT_EQ(help.err, "") << program.name << " " << asked;
        }
        if (!program.takes_every_argument) {
            const Outcome none = run(program.path, dir, program.wrong);
            EXPECT_EQ(none.status, 3) << program.name;
            EXPECT_EQ(none.out, "") << program.name;
            EXPECT_NE(none.err.find(usage), std::string::npos) << program.name << ":\n" << none.err;
        }
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << program.name << " wrote a file";
    }
}

} // namespace

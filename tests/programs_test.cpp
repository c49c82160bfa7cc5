// The three programs' one convention: --help, -h and /? print the usage on
// standard output and do nothing else, --version the versions; wrong
// arguments print the usage on standard error with status 3 (the console
// program takes every argument as given).

#include "process.h"
#include "program_version.h"
#include "report_file.h"

namespace {

using Programs = SdlTest;

// The fixture's `dir` is the directory each program runs in, and it has to stay empty throughout.
// A file left by one program would fail the last check for the programs after it too.
TEST_F(Programs, HelpAndWrongArguments)
{
    const struct {
        const char *path;
        const char *name;
        // True skips the run with wrong arguments, so `wrong` plays no part for that program.
        bool takes_every_argument;
        // An empty list still makes a run for the view program: started with no arguments, it has
        // to refuse. The replay program takes two paths, so a single one is wrong.
        std::vector<std::string> wrong;
    } programs[] = {
        {INPUT_REPORT_PATH, "input_report", true, {}},
        {INPUT_REPORT_VIEW_PATH, "input_report_view", false, {}},
        {INPUT_REPORT_REPLAY_PATH, "input_report_replay", false, {"only-one.jsonl"}},
    };
    for (const auto &program : programs) {
        // The space at the end matters: "input_report" begins all three names, and without the
        // space its usage would also match that of "input_report_view".
        const std::string usage = std::string("Usage: ") + program.name + " ";
        for (const char *asked : {"--help", "-h", "/?"}) {
            const Outcome help = run(program.path, dir, {asked});
            EXPECT_EQ(help.status, 0) << program.name << " " << asked;
            // Searching backwards from position 0 can match only there, so this asks whether the
            // output begins with the usage.
            EXPECT_EQ(help.out.rfind(usage, 0), 0u) << program.name << " " << asked << ":\n"
                                                    << help.out;
            EXPECT_NE(help.out.find("Exit status"), std::string::npos) << program.name;
            EXPECT_EQ(help.err, "") << program.name << " " << asked;
        }
        if (!program.takes_every_argument) {
            const Outcome none = run(program.path, dir, program.wrong);
            EXPECT_EQ(none.status, 3) << program.name;
            EXPECT_EQ(none.out, "") << program.name;
            // Found anywhere in the text, so a message may stand ahead of the usage.
            EXPECT_NE(none.err.find(usage), std::string::npos) << program.name << ":\n" << none.err;
        }
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << program.name << " wrote a file";
    }
}

TEST_F(Programs, Version)
{
    const struct {
        const char *path;
        const char *name;
    } programs[] = {
        {INPUT_REPORT_PATH, "input_report"},
        {INPUT_REPORT_VIEW_PATH, "input_report_view"},
        {INPUT_REPORT_REPLAY_PATH, "input_report_replay"},
    };
    for (const auto [path, name] : programs) {
        // Arguments after it change nothing.
        const Outcome version = run(path, dir, {"--version", "r.jsonl", "out.jsonl"});
        EXPECT_EQ(version.status, 0) << name;
        // SDL_GetVersion() is asked in the test's own process, so this expects the programs to run
        // with the same SDL as the test.
        EXPECT_EQ(version.out, version_text(name, SDL_GetVersion())) << name;
        // The line above compares against version_text() itself and would miss a mistake in it.
        // This one spells out the layout: name, version, line feed, SDL 3.
        EXPECT_EQ(version.out.rfind(std::string(name) + " " + INPUT_REPORT_VERSION + "\nSDL 3.", 0),
                  0u)
            << version.out;
        EXPECT_EQ(version.err, "") << name;
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << name << " wrote a file";
    }
}

// A program run with another SDL than it was built with says both.
TEST(VersionText, BuiltWithBesideWhenTheyDiffer)
{
    // One micro version up differs from the SDL built with, whichever that is: built with 3.2.4,
    // this is 3.2.5.
    const int other = SDL_VERSIONNUM(SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_MICRO_VERSION + 1);
    const std::string built = std::to_string(SDL_MAJOR_VERSION) + "." +
                              std::to_string(SDL_MINOR_VERSION) + "." +
                              std::to_string(SDL_MICRO_VERSION);
    const std::string later = std::to_string(SDL_MAJOR_VERSION) + "." +
                              std::to_string(SDL_MINOR_VERSION) + "." +
                              std::to_string(SDL_MICRO_VERSION + 1);
    EXPECT_EQ(version_text("p", SDL_VERSION),
              std::string("p ") + INPUT_REPORT_VERSION + "\nSDL " + built + "\n");
    // The version passed in comes first, the one built with after it in parentheses.
    EXPECT_EQ(version_text("p", other), std::string("p ") + INPUT_REPORT_VERSION + "\nSDL " +
                                            later + " (built with " + built + ")\n");
}

} // namespace

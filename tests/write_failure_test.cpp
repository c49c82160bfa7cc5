// Write failures the recorder must survive and tell of, made with what
// POSIX offers: a device that is always full and a file size limit.

#include "report_file.h"

#include <sys/resource.h>

#include <csignal>
#include <sstream>

namespace {

using Recording = SdlTest;

TEST_F(Recording, WrittenTellsOfWriteFailures)
{
    ASSERT_EQ(launcher_input_report_start("/dev/full", nullptr, nullptr, nullptr, 30000), 1);
    push(SDL_EVENT_JOYSTICK_BUTTON_DOWN, 1, 0, 1);
    EXPECT_EQ(launcher_input_report_active(), 1) << "a write failure ends no recording";
    launcher_input_report_stop(nullptr);
    EXPECT_EQ(launcher_input_report_written(), 0);

    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    EXPECT_EQ(launcher_input_report_written(), 0) << "still the last finished report's";
    launcher_input_report_stop(nullptr);
    EXPECT_EQ(launcher_input_report_written(), 1);
}

// A disk that fills during the window: the recording runs to its finish,
// says it was not written in full, and what reached the disk is intact.
TEST_F(Recording, DiskFillsDuringTheWindow)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit before = [] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        return limit;
    }();
    rlimit small = before;
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    for (int i = 0; i < 100; ++i) {
        push(i % 2 ? SDL_EVENT_JOYSTICK_BUTTON_UP : SDL_EVENT_JOYSTICK_BUTTON_DOWN, 1, 0, 0);
    }
    launcher_input_report_stop(nullptr);
    setrlimit(RLIMIT_FSIZE, &before);

    EXPECT_EQ(launcher_input_report_written(), 0);
    const std::string bytes = read_file(file("r"));
    ASSERT_EQ(bytes.size(), 2000u);
    const std::string whole_lines = bytes.substr(0, bytes.rfind('\n') + 1);
    std::istringstream lines(whole_lines);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_FALSE(json::parse(line, nullptr, false).is_discarded()) << line;
    }
    EXPECT_GT(count, 3);
}

} // namespace

#include "player_console.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "windows_api.h"
#endif

namespace {

// The program may wait for Enter only where its console window would close
// with it in front of a person; everywhere else it must never wait. A
// pseudo console window is on screen only through a visible window other
// than itself that owns it, whatever its own visibility.
TEST(PlayerConsole, WaitsOnlyInAConsoleOfItsOwn)
{
    constexpr auto other = RootOwner::other_window;
    constexpr auto itself = RootOwner::window_itself;
    const struct {
        const char *where;
        ConsoleFacts facts;
        bool waits;
    } cases[] = {
        {"started from the file manager",
         {.processes = 1, .window_visible = true, .input_is_console = true},
         true},
        {"a console whose window is hidden", {.processes = 1, .input_is_console = true}, false},
        {"started from the file manager into a terminal application",
         {.processes = 1,
          .pseudo_window = true,
          .root_owner = other,
          .root_owner_visible = true,
          .input_is_console = true},
         true},
        {"a pseudo console with no owner at all",
         {.processes = 1, .pseudo_window = true, .input_is_console = true},
         false},
        {"a pseudo console no terminal shows (an automation runner)",
         {.processes = 1, .pseudo_window = true, .root_owner = itself, .input_is_console = true},
         false},
        {"a pseudo console a hidden terminal owns (a launcher's)",
         {.processes = 1, .pseudo_window = true, .root_owner = other, .input_is_console = true},
         false},
        {"a pseudo window shown itself, its own root owner",
         {.processes = 1,
          .window_visible = true,
          .pseudo_window = true,
          .root_owner = itself,
          .root_owner_visible = true,
          .input_is_console = true},
         false},
        {"a pseudo window shown itself, with no owner",
         {.processes = 1, .window_visible = true, .pseudo_window = true, .input_is_console = true},
         false},
        {"in a terminal, beside the shell",
         {.processes = 2, .window_visible = true, .input_is_console = true},
         false},
        {"in a terminal application, beside the shell",
         {.processes = 2,
          .pseudo_window = true,
          .root_owner = other,
          .root_owner_visible = true,
          .input_is_console = true},
         false},
        {"no console (a service, a GUI parent)", {}, false},
        {"input from a pipe or a file", {.processes = 1, .window_visible = true}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(closes_with_program(c.facts), c.waits) << c.where;
    }
}

#ifdef _WIN32
// For the recording, QuickEdit and mouse input go, the extended flags come
// (without them the console keeps its QuickEdit setting), and nothing else
// changes.
TEST(PlayerConsole, SelectionOffForTheRecording)
{
    constexpr unsigned long typing =
        ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_INSERT_MODE;
    const struct {
        const char *what;
        unsigned long mode;
        unsigned long expected;
    } cases[] = {
        {"a classic console's default",
         typing | ENABLE_MOUSE_INPUT | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS,
         typing | ENABLE_EXTENDED_FLAGS},
        {"QuickEdit on without the extended flags", typing | ENABLE_QUICK_EDIT_MODE,
         typing | ENABLE_EXTENDED_FLAGS},
        {"already off", typing | ENABLE_EXTENDED_FLAGS, typing | ENABLE_EXTENDED_FLAGS},
        {"virtual terminal input kept",
         ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT,
         ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(without_selection(c.mode), c.expected) << c.what;
    }
}

// On a real console: the input mode loses its selection while
// NoConsoleSelection lives and is as it was after. Where standard input is
// not the console, the console's input is made standard input. Wine without
// a terminal gives the tests no console whose mode can be set (its input
// handles fail as invalid): there the test is skipped, and the mode is
// checked by SelectionOffForTheRecording alone.
TEST(PlayerConsole, ConsoleModePutBack)
{
    const HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    HANDLE input = standard_input;
    if (!GetConsoleMode(input, &mode)) {
        input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) {
            GTEST_SKIP() << "no console whose mode can be read: error " << GetLastError();
        }
        ASSERT_TRUE(SetStdHandle(STD_INPUT_HANDLE, input));
    }
    const DWORD before = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                         ENABLE_MOUSE_INPUT | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;
    EXPECT_TRUE(SetConsoleMode(input, before)) << GetLastError();
    EXPECT_TRUE(GetConsoleMode(input, &mode));
    EXPECT_EQ(mode, before) << "the console keeps another mode than it was given";
    {
        const NoConsoleSelection no_selection;
        EXPECT_TRUE(GetConsoleMode(input, &mode));
        EXPECT_EQ(mode, without_selection(before));
    }
    EXPECT_TRUE(GetConsoleMode(input, &mode));
    EXPECT_EQ(mode, before);
    if (input != standard_input) {
        SetStdHandle(STD_INPUT_HANDLE, standard_input);
        CloseHandle(input);
    }
}
#endif

} // namespace

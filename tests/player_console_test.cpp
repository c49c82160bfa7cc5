#include "player_console.h"

#include <gtest/gtest.h>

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

} // namespace

#include "player_console.h"

#include <gtest/gtest.h>

namespace {

// The program may wait for Enter only where its console window would close
// with it in front of a person; everywhere else it must never wait.
TEST(PlayerConsole, WaitsOnlyInAConsoleOfItsOwn)
{
    const struct {
        const char *where;
        ConsoleFacts facts;
        bool waits;
    } cases[] = {
        {"started from the file manager", {1, true, false, true}, true},
        {"started from the file manager into a terminal application", {1, false, true, true}, true},
        {"in a terminal, beside the shell", {2, true, false, true}, false},
        {"in a terminal application, beside the shell", {2, false, true, true}, false},
        {"a pseudo console no terminal shows (an automation runner)",
         {1, false, false, true},
         false},
        {"no console (a service, a GUI parent)", {0, false, false, false}, false},
        {"console without a visible window", {1, false, false, true}, false},
        {"input from a pipe or a file", {1, true, false, false}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(closes_with_program(c.facts), c.waits) << c.where;
    }
}

} // namespace

// The programs' one convention for asking for their usage.
#pragma once

#include <cstring>

// True for "--help", "-h" and "/?" (as Windows programs take it), which as
// a program's first argument print its usage and do nothing else.
inline bool asks_for_help(const char *argument)
{
    return !std::strcmp(argument, "--help") || !std::strcmp(argument, "-h") ||
           !std::strcmp(argument, "/?");
}

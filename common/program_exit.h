// How the programs end when something fails: the exit statuses they share
// and the lines they say it with, numbered and worded one way in each.
#pragma once

#include "visible_text.h"

#include <SDL3/SDL.h>

#include <string>
#include <string_view>

namespace exit_status {
constexpr int succeeded = 0;
// The recorder's work failed: SDL's joystick support could not start, or the
// report could not be created or written (input_report, input_report_replay).
constexpr int failed = 1;
// Nothing to work with: wrong arguments, or a file that cannot be read or
// written (input_report_view, input_report_replay).
constexpr int unusable = 3;
} // namespace exit_status

// The lines for those failures, each ending in a line feed; a path is shown
// as visible_text() shows it.
inline std::string sdl_start_failed()
{
    return std::string("SDL input initialization failed: ") + SDL_GetError() + "\n";
}

inline std::string cannot_create_report(std::string_view path)
{
    return "Cannot create input report: " + visible_text(path) + "\n";
}

inline std::string cannot_write_report(std::string_view path)
{
    return "Cannot write input report: " + visible_text(path) + "\n";
}

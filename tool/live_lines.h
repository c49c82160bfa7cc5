// The text a player at a terminal reads while the recording runs and after
// it: plain functions of what the devices have shown, for a given width.
#pragma once

#include "device_progress.h"

#include <string>
#include <vector>

// The countdown, the first of the live lines.
std::string seconds_left_line(unsigned seconds);

// Under the countdown: one line per device (the first four, then how many
// more), or that none was found. Each line is narrower than `width`
// columns, so that no console wraps it.
std::vector<std::string> device_lines(const std::vector<DeviceProgress> &devices, int width);

// For a console that cannot move its cursor, which redraws one line only:
// the countdown and then each device's name, cut short, with the controls
// done of all, as many as fit in a line narrower than `width` columns.
std::string countdown_with_progress(const std::vector<DeviceProgress> &devices, unsigned seconds,
                                    int width);

// That no controller was found, when no device was listed at the start;
// empty otherwise. device_lines says it under the countdown; a console
// that cannot move its cursor gets it at once as a line of its own.
std::string nothing_found_news(const std::vector<DeviceProgress> &devices);

// What stays on screen after the recording, for the player to read out or
// paste: per device, everything used, or what never was touched and what
// was not taken all the way. Broken between words into lines narrower than
// `width` columns, each line after a device's first indented. The news that
// no controller was found comes first, unless `news_said` (a console that
// cannot move its cursor was told at once).
std::vector<std::string> closing_lines(const std::vector<DeviceProgress> &devices, int width,
                                       bool news_said = false);

// A span of the recording, in milliseconds from its start, in which the
// program read no pads.
struct HeldUp {
    Uint64 from_ms;
    Uint64 to_ms;
};

// After the closing lines, when the program was held up: that input may be
// missing there, and to run it again. Empty when it never was; lines
// narrower than `width` as closing_lines.
std::vector<std::string> held_up_lines(const std::vector<HeldUp> &spans, int width);

// A device's name as it is safe to show on a terminal: control characters
// as escapes such as \x1b, bytes that are not UTF-8 as U+FFFD, cut on a
// character's boundary to at most `columns` columns, ending in "..." when
// cut.
std::string shown_name(const std::string &name, int columns);

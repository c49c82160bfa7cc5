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
// paste: one line per device, everything used, or what never was touched
// and what was not taken all the way.
std::vector<std::string> closing_lines(const std::vector<DeviceProgress> &devices);

// A device's name as it is safe to show on a terminal: control characters
// as escapes such as \x1b, bytes that are not UTF-8 as U+FFFD, cut on a
// character's boundary to at most `columns` columns, ending in "..." when
// cut.
std::string shown_name(const std::string &name, int columns);

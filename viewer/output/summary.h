// The plain-text summary: the verdict, each device and what was done with
// it, and the findings.
#pragma once

#include "analysis/analysis.h"
#include "findings/finding.h"

#include <ostream>
#include <string>

namespace input_report {

// "0x11ff (Steam's virtual gamepad)": the product id, and what it tells.
std::string product_text(const Device &device);

// "present at the start and the end", "present at the end only".
std::string presence_text(const DeviceUse &use, bool end_snapshot);

// Why a device past the joysticks the recorder holds open may show no input.
std::string beyond_held_text();

// "held at the start, released at 400 ms, 2 presses": what a button did.
std::string button_use(const ButtonUse &button);

// "left stick", "right stick".
std::string stick_name(const StickReach &stick);

// "reaches left 100 %, right 58 %, up 100 %, down 97 %": how far a stick
// went towards each direction, and, when it went nowhere near its full
// travel, that it was not pushed there.
std::string reach_text(const StickReach &stick);

void write_summary(std::ostream &out, const Reading &reading, const Analysis &analysis,
                   const std::vector<Finding> &findings);

// "1000 ms, finished after 1003 ms; 1 event, 0 dropped": the window, and
// what of it the report holds.
std::string window_text(const Report &report);

// One line saying whether the report is valid, unfinished, invalid or
// unreadable, and why.
std::string verdict_line(const Reading &reading);

} // namespace input_report

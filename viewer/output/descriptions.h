// What the summary and the page both say of a report, a device and its
// controls, worded once so that they say it alike.
#pragma once

#include "analysis/analysis.h"

#include <string>

namespace input_report {

// "0x11ff (Steam's virtual gamepad)": the product id, and what it tells.
std::string product_text(const Device &device);

// "present at the start and the end", "present at the end only".
std::string presence_text(const DeviceUse &use, const Report &report);

// Why a device past the joysticks the recorder holds open may show no input.
std::string beyond_held_text();

// "held at the start, released at 400 ms, 2 presses": what a button did.
std::string button_use(const ButtonUse &button);

// "up (held at the start, released at 400 ms), right-up, right": the
// positions a hat took, the one it held at the start first.
std::string hat_use(const HatUse &hat);

// "furthest pull 60 %, 4 squeezes".
std::string trigger_text(const TriggerReach &trigger);

// "reaches left 100 %, right 58 %, up 100 %, down 97 %": how far a stick
// went towards each direction, and, when it went nowhere near its full
// travel, that it was not pushed there; for a digital stick, that it is.
std::string reach_text(const StickReach &stick);

// "1000 ms, finished after 1003 ms; 1 event, 0 dropped": the window, and
// what of it the report holds.
std::string window_text(const Report &report);

// One line saying whether the report is valid, unfinished, invalid or
// unreadable, and why.
std::string verdict_line(const Reading &reading);

} // namespace input_report

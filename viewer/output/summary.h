// The plain-text summary: the verdict, each device and what was done with
// it, and the findings.
#pragma once

#include "analysis/analysis.h"
#include "findings/finding.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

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

// "left stick", "right stick".
std::string stick_name(const StickReach &stick);

// "furthest pull 60 %, 4 squeezes".
std::string trigger_text(const TriggerReach &trigger);

// "at least 125 a second (median 8 ms apart over 2000 ms of motion; the
// longest gaps 180, 150 and 120 ms)".
std::string update_text(const UpdateRate &rate);

// "instance 3, GUID 0300...: device 2, \"Pad\"", "...: not listed", "no
// device": the device a player is assigned, its texts as the report gives
// them.
std::string player_device_text(const Analysis &analysis, const PlayerUse &use);

// A binding slot of a player as it was at the start and at the end.
struct ChangedBinding {
    const Binding *before;
    const Binding *after;
};

// The bindings of `player`, of the latest assignments, that differ between
// the start and the end, as the analysis found them; none without both.
std::vector<ChangedBinding> changed_bindings(const Report &report, const Analysis &analysis,
                                             const Player &player);

// "reaches left 100 %, right 58 %, up 100 %, down 97 %": how far a stick
// went towards each direction, and, when it went nowhere near its full
// travel, that it was not pushed there; for a digital stick, that it is.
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

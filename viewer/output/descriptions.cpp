/*
 * Turns the analysis's results into short English phrases, returned as strings without a line
 * break so that the caller places them. Each function works from its arguments alone, so they can
 * be called in any order. Phrases with optional parts are joined with commas as the parts turn up,
 * and button_use and hat_use return an empty string when there is nothing to tell.
 */
#include "descriptions.h"
#include "sdl/usb_ids.h"
#include "text.h"

#include "plural.h"
#include "report_format.h"

namespace input_report {

std::string product_text(const Device &device)
{
    // Vendor and product are tested together, since a USB product id means something only within
    // its vendor.
    return hex(device.product) + (is_steam_virtual_gamepad(device.vendor, device.product)
                                      ? " (Steam's virtual gamepad)"
                                      : "");
}

std::string presence_text(const DeviceUse &use, const Report &report)
{
    switch (use.presence) {
    case Presence::start_and_end:
        return "present at the start and the end";
    case Presence::start_only:
        // Absence at the end is a fact only when there is an end snapshot. Without one, a complete
        // report has lost a line of it, and an incomplete one stopped too early.
        return report.end_snapshot ? "present at the start only"
               : report.complete
                   ? "present at the start (the end snapshot lost a line, so which were "
                     "there at the end is unknown)"
                   : "present at the start (the report stops before the end)";
    case Presence::end_only:
        return "present at the end only";
    case Presence::events_only:
        break;
    }
    return "in neither snapshot: known only from its events";
}

std::string beyond_held_text()
{
    // The number comes from the report format's own constant, so the text follows when that limit
    // changes.
    return "past the " + std::to_string(INPUT_REPORT_MAX_HELD_JOYSTICKS) +
           " joysticks the recorder holds open";
}

std::string button_use(const ButtonUse &button)
{
    std::string text;
    const auto add = [&text](const std::string &part) {
        // The comma goes in only once there is text before it, so whichever part comes first
        // starts cleanly.
        text += (text.empty() ? "" : ", ") + part;
    };
    // The first release ends the hold from the start only if no press came before it: release at
    // 400 and press at 600 qualifies, press at 300 and release at 400 does not.
    if (button.held_at_start && button.first_release_ms &&
        (!button.first_press_ms || *button.first_release_ms < *button.first_press_ms)) {
        add("held at the start, released at " + std::to_string(*button.first_release_ms) + " ms");
    }
    if (button.presses) {
        add(plural(button.presses, "press", "presses"));
    }
    if (button.held_at_end) {
        add("still held after its last event");
    }
    return text;
}

std::string hat_use(const HatUse &hat)
{
    std::string text;
    if (hat.held_at_start != SDL_HAT_CENTERED) {
        text =
            hat_position(hat.held_at_start) + " (held at the start" +
            (hat.first_release_ms ? ", released at " + std::to_string(*hat.first_release_ms) + " ms"
                                  : "") +
            ")";
    }
    for (int position : hat.positions) {
        // The start position is already written above with its release time, so it is not listed a
        // second time.
        if (position != hat.held_at_start) {
            text += (text.empty() ? "" : ", ") + hat_position(position);
        }
    }
    return text;
}

std::string trigger_text(const TriggerReach &trigger)
{
    return "furthest pull " + std::to_string(trigger.furthest_percent) + " %, " +
           plural(trigger.squeezes(), "squeeze", "squeezes");
}

std::string reach_text(const StickReach &stick)
{
    if (stick.digital) {
        return "digital: only its centre and the ends of its travel";
    }
    std::string text = "reaches";
    bool full = false;
    for (StickDirection direction :
         {StickDirection::left, StickDirection::right, StickDirection::up, StickDirection::down}) {
        const int reach = stick.reach(direction);
        text += std::string(direction == StickDirection::left ? " " : ", ") +
                direction_name(direction) + " " + std::to_string(reach) + " %";
        // One direction at or past full_reach_percent is enough to drop the closing note; it
        // appears only when all four fall short.
        full = full || reach >= full_reach_percent;
    }
    return full ? text : text + "; not pushed to its full travel";
}

std::string verdict_line(const Reading &reading)
{
    const std::string where = reading.line ? "line " + std::to_string(reading.line) + ": " : "";
    switch (reading.verdict) {
    case Verdict::valid:
        return "Report: valid and finished.";
    case Verdict::unfinished:
        return "Report: UNFINISHED, " + where + reading.problem + ".";
    case Verdict::unreadable:
        return "Report: UNREADABLE, " + reading.problem + ".";
    case Verdict::invalid:
        // Leaves the switch for the return below, so the function ends in a return whatever the
        // verdict.
        break;
    }
    return "Report: INVALID, " + where + reading.problem + ".";
}

std::string window_text(const Report &report)
{
    // A header that could not be read leaves the window unknown.
    std::string text = report.duration_ms ? std::to_string(report.duration_ms) + " ms" : "unknown";
    // The finishing time is given only for a complete report; otherwise the text goes straight on
    // to the counts, as in "1000 ms; 2 events, 0 dropped".
    if (report.complete) {
        text += ", finished after " + std::to_string(report.elapsed_ms) + " ms";
    }
    return text + "; " + plural(report.events.size(), "event", "events") + ", " +
           std::to_string(report.dropped) + " dropped";
}

} // namespace input_report

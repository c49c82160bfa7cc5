// The table of findings: one row per kind, in the order they are listed,
// most important first. A new finding is its kind in finding.h, one row here
// (with its meaning, its advice to the player and its rule in words, which
// docs/support.md repeats) and one rule in rules.h.

#include "findings.h"
#include "rules.h"

#include <iterator>

namespace input_report {
namespace {

enum class Severity { problem, warning, note };

struct Row {
    FindingKind kind;
    Severity severity;
    ControlFault fault; // what it says of the control it names
    bool about_players; // rather than one device
    const char *code;   // stable: programs that read the JSON document match it
    rules::Rule rule;
    // The support page (docs/support.md) gives these three as the viewer does:
    const char *meaning; // what it means, in one line
    const char *advice;  // one sentence for the player, to paste into a reply
    const char *when;    // the exact rule in words
};

constexpr Row rows[] = {
    {FindingKind::no_joystick, Severity::problem, ControlFault::none, false, "no_joystick",
     rules::no_joystick, "no controller was seen",
     "Check the controller's cable and port, or its pairing if it is wireless, close any other "
     "program that may hold it, and record again.",
     "the start snapshot lists none"},
    {FindingKind::event_limit, Severity::problem, ControlFault::none, false, "event_limit",
     rules::event_limit, "the recording filled up, so its last input is missing",
     "Record again with fewer and slower movements, so the whole recording fits.",
     "the report holds 4096 events and dropped more (or stops there, unfinished): says when the "
     "limit was reached and that later input is missing; the page marks that point and draws "
     "nothing after it; names the three controls that sent the most events, with their counts "
     "and shares"},
    {FindingKind::disconnected, Severity::problem, ControlFault::none, false, "disconnected",
     rules::disconnected, "a controller went away during the recording",
     "Try another cable or USB port (a wireless pad: charge it and keep it near its receiver), "
     "then record again.",
     "a device listed at the start and not at the end"},
    {FindingKind::reconnected, Severity::problem, ControlFault::none, false, "reconnected",
     rules::reconnected, "a controller went away and came back",
     "Try another cable or USB port (a wireless pad: charge it and keep it near its receiver), "
     "then record again.",
     "a device only at the start and one only at the end with the same GUID and name, the second's "
     "first event after the first's last: one finding, \"disconnected after X ms and came back as "
     "instance N\", and neither counts as disconnected, late or sharing a GUID"},
    {FindingKind::dropout, Severity::problem, ControlFault::none, false, "dropout", rules::dropout,
     "a wireless controller fell silent while moving",
     "Charge the pad and bring it closer to its receiver, or use a cable, then record again.",
     "a device whose axes moved continuously (updates at most 100 ms apart, at least five), "
     "usually at most 16 ms apart, sends nothing for at least 250 ms and 10 of its usual update "
     "gaps, and an axis other than a trigger that was mid-way (out of its rest zone, more than "
     "1024 short of its end) comes back out of its rest zone and at least 16384 (a quarter of its "
     "range) from where it was: a wireless dropout; says when and for how long; the page marks "
     "the silence on the timeline"},
    {FindingKind::stuck_button, Severity::problem, ControlFault::held, false, "stuck_button",
     rules::stuck_button, "a button stays pressed",
     "Press the button firmly a few times; if it still stays pressed, the pad needs repair or "
     "replacing.",
     "a button held at both snapshots without a release between, or pressed once in the first half "
     "of the window and held through the end snapshot without a release"},
    {FindingKind::trigger_not_returning, Severity::problem, ControlFault::held, false,
     "trigger_not_returning", rules::trigger_not_returning, "a trigger does not come back to rest",
     "Pull and release the trigger fully a few times and recalibrate it; if it still stays pulled, "
     "the pad needs repair or replacing.",
     "a trigger (the axis the mapping names `lefttrigger` or `righttrigger`) at least 10 % pulled "
     "at both snapshots (or from SDL's first update, below) and at every event between; -32768, 0 "
     "and the low end of its range are rest"},
    {FindingKind::stick_drift, Severity::problem, ControlFault::off_centre, false, "stick_drift",
     rules::stick_drift, "a stick rests off centre",
     "Recalibrate the stick in the system's controller settings; if it still drifts, the pad needs "
     "repair or replacing.",
     "a stick axis (`leftx`, `lefty`, `rightx`, `righty`) beyond its dead zone (XInput's 7849 for "
     "the left stick, 8689 for the right) on one side at both snapshots (or from SDL's first "
     "update, below) and at every event between: resting off centre, or jittering there without "
     "coming back"},
    {FindingKind::stick_reach, Severity::problem, ControlFault::worn, false, "stick_reach",
     rules::stick_reach, "a stick stops short in one direction",
     "Clean around the stick and recalibrate it; if it still stops short, the pad needs repair or "
     "replacing.",
     "a stick (the mapping's `leftx` and `lefty`, or `rightx` and `righty`) that went at least 90 "
     "% of its travel towards three of its four directions and, towards the fourth, past its dead "
     "zone but under 75 %, and back from there (not cut off on its way by the window's end or the "
     "event limit): worn or obstructed"},
    {FindingKind::trigger_short, Severity::problem, ControlFault::worn, false, "trigger_short",
     rules::trigger_short, "a trigger stops short of its full travel",
     "Turn off the trigger stop if the pad has one and clean around the trigger; if it still stops "
     "short, the pad needs repair or replacing.",
     "a trigger (the mapping's `lefttrigger` or `righttrigger`) whose furthest pull stays under "
     "75 % of its travel, squeezed out of its rest zone at least 3 times to within 10 % of its "
     "travel of that furthest pull (a stop holds it back at the same place each time; a finger "
     "feathering it stops all over), while the other trigger "
     "of the pad reached at least 90 %: worn, or a trigger stop engaged; not judged when the "
     "other trigger stopped short too (two triggers squeezed halfway alike are a light touch)"},
    {FindingKind::opposite_directions, Severity::problem, ControlFault::worn, false,
     "opposite_directions", rules::opposite_directions,
     "the D-pad reports opposite directions at once",
     "The D-pad is worn: use another pad, or have this one repaired.",
     "a hat reporting up with down, or left with right, in one position (in the start snapshot or "
     "an event): a worn D-pad rocker or a driver fault; names the positions and how often"},
    {FindingKind::bouncing_button, Severity::problem, ControlFault::none, false, "bouncing_button",
     rules::bouncing_button, "one press of a button counts as several",
     "The button's switch is worn: use another pad, or have this one repaired.",
     "on one button, at least two presses, or gaps between a release and the next press, shorter "
     "than 10 ms"},
    {FindingKind::ghost_press, Severity::problem, ControlFault::worn, false, "ghost_press",
     rules::ghost_press, "a button presses itself, too briefly for a finger",
     "The button's contact is worn or faulty: use another pad, or have this one repaired.",
     "a button with at least 2 presses held from 10 to 20 ms (a finger's quickest tap holds "
     "30 ms or more, which a pad read every 8 ms reports as 24 ms at the shortest; mashing 50 ms "
     "or more), with no other press of it, nor any change by hand "
     "of another control of the device, within 100 ms: an electrical fault or a worn contact; "
     "presses under 10 ms are bouncing"},
    {FindingKind::mirrored_input, Severity::problem, ControlFault::none, false, "mirrored_input",
     rules::mirrored_input, "two devices send the same presses",
     "Close the program that remaps controllers, or hide one of the two controllers in its "
     "settings, then record again.",
     "two devices with at least 5 presses each, at least 80 % of each one's presses within 15 ms "
     "of a press of the other: a remapping program's virtual controller doubling the physical "
     "one"},
    {FindingKind::mapping_mismatch, Severity::problem, ControlFault::none, false,
     "mapping_mismatch", rules::mapping_mismatch, "the gamepad mapping was made for another model",
     "Remove any custom controller mapping set for this pad, then record again.",
     "a gamepad mapping that binds an element to a button, axis or hat beyond the device's counts, "
     "as a mapping made for another model does: names each such element (\"guide is button 14, "
     "but the device has 11 buttons\"), which SDL keeps and never reads; not judged where the "
     "counts are unknown"},
    {FindingKind::wrong_device, Severity::problem, ControlFault::none, true, "wrong_device",
     rules::wrong_device, "a player's device sent nothing while a device no player has was used",
     "Assign the controller you are holding to your player in the launcher, then record again.",
     "a player assigned a listed device that sent no input while a listed device no player is "
     "assigned sent input other than a drifting stick (one beyond its dead zone on one side at "
     "both snapshots and every change): the player holds a pad the launcher does not listen to; "
     "names both. A player assigned by GUID alone, or an instance no listed device has, holds "
     "every device of that GUID: identical pads share one"},
    {FindingKind::no_gamepad_mapping, Severity::problem, ControlFault::none, true,
     "no_gamepad_mapping", rules::no_gamepad_mapping, "a player's device is no gamepad to SDL",
     "Switch the controller to its XInput or gamepad mode if it has one, or add the gamepad "
     "mapping your support contact sends you, then record again.",
     "a player assigned a listed device SDL has no gamepad mapping for, with at least 4 axes (two "
     "sticks), a hat and 10 buttons, as a gamepad has, and at least 4 axes resting at centre "
     "(within the left stick's dead zone of 7849) in its first snapshot, as a pad's sticks do and "
     "a flight stick's throttle or a wheel's pedals do not: the launcher sees no gamepad; says how "
     "to give it one (a mapping for its GUID in SDL's `SDL_GAMECONTROLLERCONFIG` environment "
     "variable)"},
    {FindingKind::held_joystick_limit, Severity::warning, ControlFault::none, false,
     "held_joystick_limit", rules::held_joystick_limit, "more joysticks than the recorder holds",
     "Unplug the controllers you do not use, then record again.",
     "the start snapshot lists more than 64 joysticks SDL could open: the recorder holds only the "
     "first 64 open, and SDL sends input only for joysticks a program holds open, so one finding "
     "names those after them that sent nothing, whose input is missing unless the recording "
     "program held them open itself; they get no \"no input\""},
    {FindingKind::no_input, Severity::warning, ControlFault::none, false, "no_input",
     rules::no_input, "a device sent nothing",
     "If you used this controller, check its cable and port, or its pairing, and record again; if "
     "you did not, nothing needs doing.",
     "a device listed at the start sent nothing (before the event limit, when it was reached), "
     "unless it is past the recorder's 64 joysticks"},
    {FindingKind::slow_updates, Severity::warning, ControlFault::none, false, "slow_updates",
     rules::slow_updates, "a device updates slowly: input lag",
     "Use a cable in a USB port of the computer itself (not a hub), close programs that remap "
     "controllers, and record again.",
     "a device whose updates while its axes moved are a median 20 ms or more apart, its axes "
     "moving a median 1024 or more from one update to the next (four steps of an 8-bit stick: not "
     "a slow hand on a coarse stick): says the input lag; says the recording program may be the "
     "cause when every device with a measured rate shows the same gap (within 2 ms) or the report "
     "is a launcher's; the page marks the device's update rate"},
    {FindingKind::stutter, Severity::warning, ControlFault::none, false, "stutter", rules::stutter,
     "a device keeps falling silent for a moment while moving",
     "Use a cable, or bring the pad closer to its receiver and away from other wireless devices; "
     "with a cable, use a USB port of the computer itself, not a hub.",
     "a device whose axes moved continuously, usually at most 16 ms apart, that fell silent at "
     "least 5 times for 60 to under 250 ms, with continuous motion (five updates at most 100 ms "
     "apart) on both sides, each time coming back with the axis that moved furthest across the "
     "silence moved from half to twice what its pace over the five gaps before would have "
     "carried it (a player who pauses comes back one step away, one who flicks after a pause "
     "far further): wireless interference or a busy USB port; says how many, how "
     "long and their share of the motion; the summary's update line gives the longest gaps"},
    {FindingKind::noisy_axis, Severity::warning, ControlFault::noisy, false, "noisy_axis",
     rules::noisy_axis, "an axis changes on its own at rest",
     "Recalibrate the stick; if it still moves on its own, the pad needs repair or replacing.",
     "an axis other than a trigger that, with no button or hat of its device changing within 100 "
     "ms, nor another of its axes out of its rest zone, changed at least 50 times inside its rest "
     "zone, across a band of at least 1024 (four steps of an 8-bit stick), reversing direction at "
     "least once in three changes: a worn potentiometer; names the band and the count; the page "
     "marks the control noisy"},
    {FindingKind::noisy_trigger, Severity::warning, ControlFault::noisy, false, "noisy_trigger",
     rules::noisy_trigger, "a trigger changes on its own at rest",
     "Recalibrate the trigger; if it still moves on its own, the pad needs repair or replacing.",
     "a trigger that, by the noisy axis rule, changed at least 50 times inside its rest zone "
     "(XInput's trigger threshold) across a band of at least 1024, reversing direction at least "
     "once in three changes, and was back at its rest at least once in three changes (a finger "
     "resting on a trigger holds it off its rest): a worn sensor; the page marks the control "
     "noisy"},
    {FindingKind::stick_off_centre, Severity::warning, ControlFault::none, false,
     "stick_off_centre", rules::stick_off_centre, "a stick rests off centre inside its dead zone",
     "Recalibrate the stick in the system's controller settings, and record again.",
     "a stick axis (`leftx`, `lefty`, `rightx`, `righty`) at least 3277 (10 % of its travel) off "
     "centre on one side at both snapshots, and inside its dead zone at both (past it is stick "
     "drift): its centre is off, as a worn or uncalibrated stick's is, where healthy sticks rest "
     "within about 5 % of it; a game's dead zone hides it, but a game with a smaller one sees the "
     "stick pushed"},
    {FindingKind::system_driver, Severity::warning, ControlFault::none, false, "system_driver",
     rules::system_driver, "SDL's own driver is not reading the pad",
     "Close any other program that uses the controller, such as a remapping program or the maker's "
     "tool, then record again.",
     "a Sony or Nintendo pad whose GUID names no SDL driver (DirectInput on Windows): another "
     "program may hold the device; button labels and rumble may be wrong"},
    {FindingKind::players_share_device, Severity::warning, ControlFault::none, true,
     "players_share_device", rules::players_share_device, "several players share one device",
     "Assign each player their own controller in the launcher.",
     "several players assigned the same device (the same instance, or without one the same "
     "GUID): their inputs would move together; names the players and the device"},
    {FindingKind::xinput_limit, Severity::warning, ControlFault::none, true, "xinput_limit",
     rules::xinput_limit, "a player's device is past XInput's four",
     "Unplug the Xbox-style controllers you do not use, or assign the player one of them, in the "
     "launcher.",
     "four XInput devices are listed and a player is assigned a device that is not: XInput shows "
     "at most four"},
    {FindingKind::unlisted_device, Severity::warning, ControlFault::none, true, "unlisted_device",
     rules::unlisted_device, "a player's device is not plugged in",
     "Plug the controller in, then assign it to the player again in the launcher.",
     "a player is assigned an instance or a GUID that no listed device has"},
    {FindingKind::shared_guid, Severity::warning, ControlFault::none, false, "shared_guid",
     rules::shared_guid, "several devices share one GUID",
     "If the launcher mixes these pads up, assign the right pad to each player in the launcher "
     "after plugging them all in.",
     "one finding per GUID that several devices share, naming them; said to be normal for "
     "identical pads on SDL's HIDAPI driver, whose GUIDs hold no serial number; settings kept by "
     "GUID cannot tell them apart"},
    {FindingKind::steam_virtual_gamepad, Severity::note, ControlFault::none, false,
     "steam_virtual_gamepad", rules::steam_virtual_gamepad, "Steam Input's virtual controller",
     "Nothing needs doing unless the input is doubled; then turn Steam Input off for this game.",
     "vendor 0x28de, product 0x11ff: Steam Input's controller made from a physical one"},
    {FindingKind::rebound, Severity::note, ControlFault::none, true, "rebound", rules::rebound,
     "a binding changed during the recording",
     "Nothing needs doing if you changed that binding; if you did not, set it again in the "
     "launcher.",
     "a binding slot whose keyboard or gamepad text, or value, differs between the start and the "
     "end"},
    {FindingKind::connected_late, Severity::note, ControlFault::none, false, "connected_late",
     rules::connected_late, "a device was plugged in during the recording",
     "Plug the controller in before starting, then record again.",
     "a device listed only at the end; \"its input was not recorded\" only when it sent nothing"},
    {FindingKind::known_from_events, Severity::note, ControlFault::none, false, "known_from_events",
     rules::known_from_events, "a device came and went during the recording",
     "Keep the controller plugged in for the whole recording, then record again.",
     "events of an instance that neither snapshot lists: a pad a launcher opened after the start "
     "that went away before the end"},
};

// A kind without a row has no rule, so no finding of it is ever made.
constexpr bool one_row_per_kind_in_order()
{
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (rows[i].kind != static_cast<FindingKind>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(one_row_per_kind_in_order(), "one row for each FindingKind, in its order");

const Row &row(FindingKind kind)
{
    return rows[static_cast<std::size_t>(kind)];
}

} // namespace

std::size_t finding_kind_count()
{
    return std::size(rows);
}

const char *finding_code(FindingKind kind)
{
    return row(kind).code;
}

const char *finding_severity(FindingKind kind)
{
    switch (row(kind).severity) {
    case Severity::problem:
        return "problem";
    case Severity::warning:
        return "warning";
    case Severity::note:
        break;
    }
    return "note";
}

const char *finding_meaning(FindingKind kind)
{
    return row(kind).meaning;
}

const char *finding_advice(FindingKind kind)
{
    return row(kind).advice;
}

const char *finding_rule(FindingKind kind)
{
    return row(kind).when;
}

bool about_players(FindingKind kind)
{
    return row(kind).about_players;
}

ControlFault control_fault(FindingKind kind)
{
    return row(kind).fault;
}

// The rules run in the table's order, so the findings come out in it.
std::vector<Finding> findings_of(const Report &report, const Analysis &analysis)
{
    std::vector<Finding> findings;
    for (const Row &each : rows) {
        rules::Found found(each.kind, findings);
        each.rule(report, analysis, found);
    }
    return findings;
}

} // namespace input_report

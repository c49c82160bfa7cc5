// The table of findings: one row per kind, in the order they are listed,
// most important first. A new finding is its kind in finding.h, one row here
// (with its meaning, its advice to the player and its rule in words, which
// docs/support.md repeats), one rule in rules.h and its thresholds in
// thresholds.h. The rule in words is built from the thresholds its rule
// judges by, so changing one changes both, and the docs test then asks for
// the support page to follow.

#include "findings.h"
#include "rules.h"
#include "thresholds.h"

#include "analysis/axis_rest.h"
#include "analysis/motion.h"
#include "report_format.h"
#include "sdl/usb_ids.h"
#include "text.h"

#include <cmath>
#include <iterator>
#include <string>
#include <type_traits>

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
    const char *meaning;   // what it means, in one line
    const char *advice;    // one sentence for the player, to paste into a reply
    std::string (*when)(); // the exact rule in words
};

// A rule in words: its texts and its thresholds, in order.
template <typename... Parts> std::string words(const Parts &...parts)
{
    std::string text;
    const auto add = [&text](const auto &part) {
        if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(part)>>) {
            text += std::to_string(part);
        } else {
            text += part;
        }
    };
    (add(parts), ...);
    return text;
}

// "two": a small count as a word, as the rules' texts give counts of things.
std::string in_words(std::size_t count)
{
    constexpr const char *small[] = {"no",  "one",   "two",   "three", "four", "five",
                                     "six", "seven", "eight", "nine",  "ten"};
    return count < std::size(small) ? small[count] : std::to_string(count);
}

// "\"a\", \"b\" or \"c\"": words a rule looks for.
template <std::size_t count> std::string quoted_words(const char *const (&words)[count])
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + "\"" + words[i] + "\"";
    }
    return text;
}

// 80 for a share of 0.8.
int percent(double share)
{
    return static_cast<int>(std::lround(share * 100));
}

// 10 for 3277: a distance from centre in percent of a stick's travel.
int percent_of_travel(int distance)
{
    return distance * 100 / SDL_JOYSTICK_AXIS_MAX;
}

// Counts the texts give as words rather than from their thresholds.
static_assert(rules::gamepad_hats == 1, "no_gamepad_mapping's text says \"a hat\"");
static_assert(hitch_pace_ratio == 2, "stutter's text says \"from half to twice\"");

constexpr Row rows[] = {
    {FindingKind::no_joystick, Severity::problem, ControlFault::none, false, "no_joystick",
     rules::no_joystick, "no controller was seen",
     "Check the controller's cable and port, or its pairing if it is wireless, close any other "
     "program that may hold it, and record again.",
     [] { return words("the start snapshot lists none"); }},
    {FindingKind::event_limit, Severity::problem, ControlFault::none, false, "event_limit",
     rules::event_limit, "the recording filled up, so its last input is missing",
     "Record again with fewer and slower movements, so the whole recording fits.",
     [] {
         return words("the report holds ", INPUT_REPORT_MAX_EVENTS,
                      " events and dropped more (or stops there, unfinished): says when the limit "
                      "was reached and that later input is missing; the page marks that point and "
                      "draws nothing after it; names the ",
                      in_words(rules::limit_users_named),
                      " controls that sent the most events, with their counts and shares");
     }},
    {FindingKind::disconnected, Severity::problem, ControlFault::none, false, "disconnected",
     rules::disconnected, "a controller went away during the recording",
     "Try another cable or USB port (a wireless pad: charge it and keep it near its receiver), "
     "then record again.",
     [] { return words("a device listed at the start and not at the end"); }},
    {FindingKind::reconnected, Severity::problem, ControlFault::none, false, "reconnected",
     rules::reconnected, "a controller went away and came back",
     "Try another cable or USB port (a wireless pad: charge it and keep it near its receiver), "
     "then record again.",
     [] {
         return words("a device only at the start and one only at the end with the same GUID and "
                      "name, the second's first event after the first's last: one finding, "
                      "\"disconnected after X ms and came back as instance N\", and neither counts "
                      "as disconnected, late or sharing a GUID");
     }},
    {FindingKind::reconnect_loop, Severity::problem, ControlFault::none, false, "reconnect_loop",
     rules::reconnect_loop, "a controller keeps dropping out and coming back",
     "Charge the pad and keep it near its receiver, or try another cable or USB port, then "
     "record again.",
     [] {
         return words("a device listed at the start and not at the end that came back at least ",
                      in_words(reconnects_for_loop),
                      " times, each time as a new instance that neither snapshot lists (SDL "
                      "numbers them upwards; the next one to send input after the last one's "
                      "input, with a higher number and only controls the device has) or at the "
                      "end as one with the same GUID and name: one finding naming the instances, "
                      "when its input stopped each time and how long until it came back, and "
                      "none of them counts as came back, disconnected, late or known only from "
                      "its events. Only a launcher's report shows the instances between, as a "
                      "launcher opens each pad that comes; the console program records the "
                      "devices of the start, and reads such a pad as one that came back once");
     }},
    {FindingKind::dropout, Severity::problem, ControlFault::none, false, "dropout", rules::dropout,
     "a wireless controller fell silent while moving",
     "Charge the pad and bring it closer to its receiver, or use a cable, then record again.",
     [] {
         return words("a device whose axes moved continuously (updates at most ", motion_gap_ms,
                      " ms apart, at least ", in_words(motion_min_gaps), "), usually at most ",
                      judged_gap_max_ms, " ms apart, sends nothing for at least ", silence_min_ms,
                      " ms and ", silence_gaps,
                      " of its usual update gaps, and an axis other than a trigger that was "
                      "mid-way (out of its rest zone, more than ",
                      travel_end_margin,
                      " short of its end) comes back out of its rest zone and at least ",
                      dropout_jump,
                      " (a quarter of its range) from where it was: a wireless dropout; says when "
                      "and for how long; the page marks the silence on the timeline");
     }},
    {FindingKind::stuck_button, Severity::problem, ControlFault::held, false, "stuck_button",
     rules::stuck_button, "a button or a D-pad direction stays pressed",
     "Press the button firmly a few times; if it still stays pressed, the pad needs repair or "
     "replacing.",
     [] {
         return words(
             "a button held at both snapshots without a release between, or pressed once in the "
             "first half of the window and held through the end snapshot without a release; a "
             "hat (a D-pad) off centre at both snapshots and never centred between, or pushed in "
             "the first half of the window and never centred again through the end snapshot (a "
             "worn D-pad holds a direction until another is pressed)");
     }},
    {FindingKind::trigger_not_returning, Severity::problem, ControlFault::held, false,
     "trigger_not_returning", rules::trigger_not_returning, "a trigger does not come back to rest",
     "Pull and release the trigger fully a few times and recalibrate it; if it still stays pulled, "
     "the pad needs repair or replacing.",
     [] {
         return words(
             "a trigger (the axis the mapping names `lefttrigger` or `righttrigger`) at least ",
             rules::trigger_rest_limit,
             " % pulled at both snapshots (or from SDL's first update, below) and at every event "
             "between; -32768, 0 and the low end of its range are rest. Or one pulled past ",
             release_from_percent, " % at least ", rules::squeezes_for_finding,
             " times that after each release, and at the end snapshot, came back only to ",
             rules::trigger_rest_limit, " to ", rules::release_rest_max,
             " % (the least it was pulled until the next such pull), the same place each time "
             "within ",
             rules::stop_spread_percent,
             " % of its travel: a worn spring, where a game sees the trigger held; a finger "
             "holding it between squeezes holds it further, and all over");
     }},
    {FindingKind::stick_drift, Severity::problem, ControlFault::off_centre, false, "stick_drift",
     rules::stick_drift, "a stick rests off centre",
     "Recalibrate the stick in the system's controller settings; if it still drifts, the pad needs "
     "repair or replacing.",
     [] {
         return words(
             "a stick axis (`leftx`, `lefty`, `rightx`, `righty`) beyond its dead zone (XInput's ",
             left_stick_dead_zone, " for the left stick, ", right_stick_dead_zone,
             " for the right) on one side at both snapshots (or from SDL's first update, below) "
             "and at every event between: resting off centre, or jittering there without coming "
             "back");
     }},
    {FindingKind::stick_reach, Severity::problem, ControlFault::worn, false, "stick_reach",
     rules::stick_reach, "a stick stops short in one direction",
     "Clean around the stick and recalibrate it; if it still stops short, the pad needs repair or "
     "replacing.",
     [] {
         return words("a stick (the mapping's `leftx` and `lefty`, or `rightx` and `righty`) that "
                      "went at least ",
                      full_reach_percent,
                      " % of its travel towards three of its four directions and, towards the "
                      "fourth, past its dead zone but under ",
                      short_reach_percent,
                      " %, and back from there (not cut off on its way by the window's end or the "
                      "event limit): worn or obstructed");
     }},
    {FindingKind::trigger_short, Severity::problem, ControlFault::worn, false, "trigger_short",
     rules::trigger_short, "a trigger stops short of its full travel",
     "Turn off the trigger stop if the pad has one and clean around the trigger; if it still stops "
     "short, the pad needs repair or replacing.",
     [] {
         return words("a trigger (the mapping's `lefttrigger` or `righttrigger`) whose furthest "
                      "pull stays under ",
                      short_reach_percent,
                      " % of its travel, squeezed out of its rest zone at least ",
                      rules::squeezes_for_finding, " times to within ", rules::stop_spread_percent,
                      " % of its travel of that furthest pull (a stop holds it back at the same "
                      "place each time; a finger feathering it stops all over), while the other "
                      "trigger of the pad reached at least ",
                      full_reach_percent,
                      " %: worn, or a trigger stop engaged; not judged when the other trigger "
                      "stopped short too (two triggers squeezed halfway alike are a light touch)");
     }},
    {FindingKind::opposite_directions, Severity::problem, ControlFault::worn, false,
     "opposite_directions", rules::opposite_directions,
     "the D-pad reports opposite directions at once",
     "The D-pad is worn: use another pad, or have this one repaired.",
     [] {
         return words("a hat reporting up with down, or left with right, in one position (in the "
                      "start snapshot or an event): a worn D-pad rocker or a driver fault; names "
                      "the positions and how often");
     }},
    {FindingKind::bouncing_button, Severity::problem, ControlFault::none, false, "bouncing_button",
     rules::bouncing_button, "one press of a button counts as several",
     "The button's switch is worn: use another pad, or have this one repaired.",
     [] {
         return words("on one button, at least ", in_words(rules::bounces_for_finding),
                      " presses, or gaps between a release and the next press, shorter than ",
                      bounce_ms, " ms");
     }},
    {FindingKind::ghost_press, Severity::problem, ControlFault::worn, false, "ghost_press",
     rules::ghost_press, "a button presses itself, too briefly for a finger",
     "The button's contact is worn or faulty: use another pad, or have this one repaired.",
     [] {
         return words(
             "a button with at least ", rules::ghost_presses_for_finding, " presses held from ",
             bounce_ms, " to ", ghost_press_max_ms,
             " ms (a finger's quickest tap holds 30 ms or more, which a pad read every 8 ms "
             "reports as 24 ms at the shortest; mashing 50 ms or more), with no other press of it, "
             "nor any change by hand of another control of the device, within ",
             quiet_ms, " ms: an electrical fault or a worn contact; presses under ", bounce_ms,
             " ms are bouncing");
     }},
    {FindingKind::mirrored_input, Severity::problem, ControlFault::none, false, "mirrored_input",
     rules::mirrored_input, "two devices send the same input",
     "A controller remapper or Steam Input is passing the pad on while the game reads it too: "
     "close the remapper or turn Steam Input off for this game, or hide the real controller in "
     "its settings, then record again.",
     [] {
         return words(
             "two devices with a gamepad mapping, with at least ", rules::mirror_min_presses,
             " inputs each (presses of a button or a D-pad direction, and a stick or a trigger "
             "more than ",
             in_words(rules::mirror_counted_rest_zones),
             " rest zones from rest, as a remapping program's dead zone lets through), at least ",
             percent(rules::mirror_share), " % of each one's inputs within ", rules::mirror_ms,
             " ms of the same element's on the other (for a stick or a trigger, on the same side "
             "and within one rest zone), the one whose inputs came later named as the copy: a "
             "remapping program's virtual controller doubling the physical one, and a menu that "
             "skips two entries at a time. Or any two devices with at least ",
             rules::mirror_min_presses,
             " button presses each (a copy may lay its buttons out anew), at least ",
             percent(rules::mirror_share), " % of each one's presses within ", rules::mirror_ms,
             " ms of a press of the other");
     }},
    {FindingKind::mapping_mismatch, Severity::problem, ControlFault::none, false,
     "mapping_mismatch", rules::mapping_mismatch, "the gamepad mapping was made for another model",
     "Remove any custom controller mapping set for this pad, then record again.",
     [] {
         return words("a gamepad mapping that binds an element to a button, axis or hat beyond the "
                      "device's counts, as a mapping made for another model does: names each such "
                      "element (\"guide is button 14, but the device has 11 buttons\"), which SDL "
                      "keeps and never reads; not judged where the counts are unknown");
     }},
    {FindingKind::wrong_device, Severity::problem, ControlFault::none, true, "wrong_device",
     rules::wrong_device, "a player's device sent nothing while a device no player has was used",
     "Assign the controller you are holding to your player in the launcher, then record again.",
     [] {
         return words(
             "a player assigned a listed device that sent no input while a listed device no player "
             "is assigned sent input other than a drifting stick (one beyond its dead zone on one "
             "side at both snapshots and every change): the player holds a pad the launcher does "
             "not listen to; names both. A player assigned by GUID alone, or an instance no listed "
             "device has, holds every device of that GUID: identical pads share one");
     }},
    {FindingKind::player_not_a_controller, Severity::problem, ControlFault::none, true,
     "player_not_a_controller", rules::player_not_a_controller,
     "a player's device is no game controller",
     "Assign the controller you are holding to your player in the launcher, then record again.",
     [] {
         return words("a player assigned a listed device that sent no input (known only from "
                      "every event line) with no axes, no hat and at most ",
                      in_words(rules::not_a_controller_buttons), " buttons, or whose name says ",
                      quoted_words(rules::not_a_controller_names),
                      " (such an interface may have axes, one resting at an end read as a stick "
                      "held): a keyboard's or a receiver's "
                      "extra interface, or a lighting controller, that SDL lists as a joystick, "
                      "and a launcher gave the player as the first device listed; names the "
                      "devices used and the players they are assigned");
     }},
    {FindingKind::no_gamepad_mapping, Severity::problem, ControlFault::none, true,
     "no_gamepad_mapping", rules::no_gamepad_mapping, "a player's device is no gamepad to SDL",
     "Switch the controller to its XInput or gamepad mode if it has one, or add the gamepad "
     "mapping your support contact sends you, then record again.",
     [] {
         return words(
             "a player assigned a listed device SDL has no gamepad mapping for, with at least ",
             rules::gamepad_axes, " axes (two sticks), a hat and ", rules::gamepad_buttons,
             " buttons, as a gamepad has, and at least ", rules::gamepad_centred_axes,
             " axes resting at centre (within the left stick's dead zone of ", left_stick_dead_zone,
             ") in its first snapshot, as a pad's sticks do and a flight stick's throttle or a "
             "wheel's pedals do not: the launcher sees no gamepad; says how to give it one (a "
             "mapping for its GUID in SDL's `SDL_GAMECONTROLLERCONFIG` environment variable)");
     }},
    {FindingKind::held_joystick_limit, Severity::warning, ControlFault::none, false,
     "held_joystick_limit", rules::held_joystick_limit, "more joysticks than the recorder holds",
     "Unplug the controllers you do not use, then record again.",
     [] {
         return words(
             "the start snapshot lists more than ", INPUT_REPORT_MAX_HELD_JOYSTICKS,
             " joysticks SDL could open: the recorder holds only the first ",
             INPUT_REPORT_MAX_HELD_JOYSTICKS,
             " open, and SDL sends input only for joysticks a program holds open, so one finding "
             "names those after them that sent nothing, whose input is missing unless the "
             "recording program held them open itself; they get no \"no input\"");
     }},
    {FindingKind::no_input, Severity::warning, ControlFault::none, false, "no_input",
     rules::no_input, "a device sent nothing",
     "If you used this controller, check its cable and port, or its pairing, and record again; if "
     "you did not, nothing needs doing.",
     [] {
         return words("a device listed at the start sent nothing (before the event limit, when it "
                      "was reached), unless it is past the recorder's ",
                      INPUT_REPORT_MAX_HELD_JOYSTICKS, " joysticks");
     }},
    {FindingKind::slow_updates, Severity::warning, ControlFault::none, false, "slow_updates",
     rules::slow_updates, "a device updates slowly: input lag",
     "Use a cable in a USB port of the computer itself (not a hub), close programs that remap "
     "controllers, and record again.",
     [] {
         return words(
             "a device whose updates while its axes moved are a median ", rules::slow_gap_ms,
             " ms or more apart, its axes moving a median ", rules::slow_min_step,
             " or more from one update to the next (four steps of an 8-bit stick: not a slow hand "
             "on a coarse stick): says the input lag; says the recording program may be the cause "
             "when every device with a measured rate shows the same gap (within ",
             rules::same_gap_ms,
             " ms) or the report is a launcher's; the page marks the device's update rate");
     }},
    {FindingKind::stutter, Severity::warning, ControlFault::none, false, "stutter", rules::stutter,
     "a device keeps falling silent for a moment while moving",
     "Use a cable, or bring the pad closer to its receiver and away from other wireless devices; "
     "with a cable, use a USB port of the computer itself, not a hub.",
     [] {
         return words(
             "a device whose axes moved continuously, usually at most ", judged_gap_max_ms,
             " ms apart, that fell silent at least ", rules::hitches_for_finding, " times for ",
             hitch_min_ms, " to under ", silence_min_ms, " ms, with continuous motion (",
             in_words(motion_min_gaps), " updates at most ", motion_gap_ms,
             " ms apart) on both sides, each time coming back with the axis that moved furthest "
             "across the silence moved from half to twice what its pace over the ",
             in_words(motion_min_gaps),
             " gaps before would have carried it (a player who pauses comes back one step away, "
             "one who flicks after a pause far further): wireless interference or a busy USB port; "
             "says how many, how long and their share of the motion; the summary's update line "
             "gives the longest gaps");
     }},
    {FindingKind::noisy_axis, Severity::warning, ControlFault::noisy, false, "noisy_axis",
     rules::noisy_axis, "an axis changes on its own at rest",
     "Recalibrate the stick; if it still moves on its own, the pad needs repair or replacing.",
     [] {
         return words("an axis other than a trigger that, with no button or hat of its device "
                      "changing within ",
                      quiet_ms,
                      " ms, nor another of its axes out of its rest zone, changed at least ",
                      noise_min_changes, " times inside its rest zone, across a band of at least ",
                      noise_min_band,
                      " (four steps of an 8-bit stick), reversing direction at least once in ",
                      in_words(noise_changes_per_reversal),
                      " changes: a worn potentiometer; names the band and the count; the page "
                      "marks the control noisy");
     }},
    {FindingKind::noisy_trigger, Severity::warning, ControlFault::noisy, false, "noisy_trigger",
     rules::noisy_trigger, "a trigger changes on its own at rest",
     "Recalibrate the trigger; if it still moves on its own, the pad needs repair or replacing.",
     [] {
         return words(
             "a trigger that, by the noisy axis rule, changed at least ", noise_min_changes,
             " times inside its rest zone (XInput's trigger threshold) across a band of at least ",
             noise_min_band, ", reversing direction at least once in ",
             in_words(noise_changes_per_reversal),
             " changes, and was back at its rest at least once in ",
             in_words(noise_changes_per_rest),
             " changes (a finger resting on a trigger holds it off its rest): a worn sensor, "
             "which a racing game's throttle reads; names how far it went and the count; the "
             "page marks the control noisy");
     }},
    {FindingKind::stick_off_centre, Severity::warning, ControlFault::none, false,
     "stick_off_centre", rules::stick_off_centre, "a stick rests off centre inside its dead zone",
     "Recalibrate the stick in the system's controller settings, and record again.",
     [] {
         return words(
             "a stick axis (`leftx`, `lefty`, `rightx`, `righty`) at least ", rules::off_centre_min,
             " (", percent_of_travel(rules::off_centre_min),
             " % of its travel) off centre on one side at both snapshots, and inside its dead zone "
             "at both (past it is stick drift): its centre is off, as a worn or uncalibrated "
             "stick's is, where healthy sticks rest within about 5 % of it; a game's dead zone "
             "hides it, but a game with a smaller one sees the stick pushed");
     }},
    {FindingKind::system_driver, Severity::warning, ControlFault::none, false, "system_driver",
     rules::system_driver, "SDL's own driver is not reading the pad",
     "Close any other program that uses the controller, such as a remapping program or the maker's "
     "tool, then record again.",
     [] {
         return words(
             "a Sony or Nintendo pad whose GUID names no SDL driver (DirectInput on Windows): "
             "another program may hold the device, or SDL's HIDAPI could not start (under Wine 8 "
             "it cannot); button labels and rumble may be wrong");
     }},
    {FindingKind::players_share_device, Severity::warning, ControlFault::none, true,
     "players_share_device", rules::players_share_device, "several players share one device",
     "Assign each player their own controller in the launcher.",
     [] {
         return words(
             "several players assigned the same device (the same instance, or without one the same "
             "GUID): their inputs would move together; names the players and the device");
     }},
    {FindingKind::xinput_limit, Severity::warning, ControlFault::none, true, "xinput_limit",
     rules::xinput_limit, "a player's device is past XInput's four",
     "Unplug the Xbox-style controllers you do not use, or assign the player one of them, in the "
     "launcher.",
     [] {
         return words(in_words(rules::xinput_slots),
                      " XInput devices are listed and a player is assigned a device that is not: "
                      "XInput shows at most ",
                      in_words(rules::xinput_slots));
     }},
    {FindingKind::unlisted_device, Severity::warning, ControlFault::none, true, "unlisted_device",
     rules::unlisted_device, "a player's device is not plugged in",
     "Plug the controller in, then assign it to the player again in the launcher.",
     [] { return words("a player is assigned an instance or a GUID that no listed device has"); }},
    {FindingKind::shared_guid, Severity::warning, ControlFault::none, false, "shared_guid",
     rules::shared_guid, "several devices share one GUID",
     "If the launcher mixes these pads up, assign the right pad to each player in the launcher "
     "after plugging them all in.",
     [] {
         return words("one finding per GUID that several devices share, naming them; said to be "
                      "normal for identical pads on SDL's HIDAPI driver, whose GUIDs hold no "
                      "serial number; settings kept by GUID cannot tell them apart");
     }},
    {FindingKind::steam_virtual_gamepad, Severity::note, ControlFault::none, false,
     "steam_virtual_gamepad", rules::steam_virtual_gamepad, "Steam Input's virtual controller",
     "Nothing needs doing unless the input is doubled; then turn Steam Input off for this game.",
     [] {
         return words("vendor ", hex(usb_vendor_valve), ", product ",
                      hex(usb_product_steam_virtual_gamepad),
                      ": Steam Input's controller made from a physical one");
     }},
    {FindingKind::rebound, Severity::note, ControlFault::none, true, "rebound", rules::rebound,
     "a binding changed during the recording",
     "Nothing needs doing if you changed that binding; if you did not, set it again in the "
     "launcher.",
     [] {
         return words("a binding slot whose keyboard or gamepad text, or value, differs between "
                      "the start and the end");
     }},
    {FindingKind::connected_late, Severity::note, ControlFault::none, false, "connected_late",
     rules::connected_late, "a device was plugged in during the recording",
     "Plug the controller in before starting, then record again.",
     [] {
         return words("a device listed only at the end; \"its input was not recorded\" only when "
                      "it sent nothing");
     }},
    {FindingKind::known_from_events, Severity::note, ControlFault::none, false, "known_from_events",
     rules::known_from_events, "a device came and went during the recording",
     "Keep the controller plugged in for the whole recording, then record again.",
     [] {
         return words("events of an instance that neither snapshot lists: a pad a launcher opened "
                      "after the start that went away before the end");
     }},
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

std::string finding_rule(FindingKind kind)
{
    return row(kind).when();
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

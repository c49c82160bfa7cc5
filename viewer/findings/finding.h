// A finding: something wrong with a report's devices or players, or worth a
// note, of one of the kinds in the table of findings.
#pragma once

#include "report_reader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace input_report {

// The kinds of finding, in the order they are listed: most important first.
// Each has one row, beside its rule in the rule file of what it is about
// (devices, controls or players).
enum class FindingKind {
    no_joystick,
    event_limit,
    disconnected,
    reconnected,
    reconnect_loop,
    dropout,
    stuck_button,
    trigger_not_returning,
    stick_drift,
    stick_reach,
    trigger_short,
    opposite_directions,
    bouncing_button,
    ghost_press,
    mirrored_input,
    listed_twice,
    mapping_mismatch,
    wrong_device,
    player_not_a_controller,
    no_gamepad_mapping,
    held_joystick_limit,
    no_input,
    slow_updates,
    stutter,
    noisy_axis,
    noisy_trigger,
    stick_off_centre,
    system_driver,
    players_share_device,
    xinput_limit,
    unlisted_device,
    shared_guid,
    steam_virtual_gamepad,
    rebound,
    connected_late,
    known_from_events,
    count // not a kind: how many there are
};

// What a finding says of the one control it names, so the page can mark
// that control by the same rule.
enum class ControlFault {
    none,
    held,       // a stuck button, a trigger that does not return
    off_centre, // a drifting stick
    noisy,      // an axis changing on its own at rest
    worn,       // a stick or trigger short of its travel, a hat reporting opposite
                // directions, a button pressed by no finger
};

struct Finding {
    FindingKind kind;
    std::optional<std::size_t> device; // the device it concerns, in Analysis::devices
    std::string message;
    std::optional<ControlRef> control; // for the findings about one button or axis
};

// How many kinds of finding there are, one row of the table each: from
// FindingKind 0 up to this less one.
std::size_t finding_kind_count();
// The kinds the rule files give no row for, or more than one: none when the
// table of findings is whole.
std::vector<FindingKind> kinds_without_one_row();
// A stable name for each kind, such as "stick_drift", for programs that
// read the JSON document.
const char *finding_code(FindingKind kind);
// "problem", "warning" or "note".
const char *finding_severity(FindingKind kind);
// What it means, in one line: "a stick rests off centre".
const char *finding_meaning(FindingKind kind);
// One sentence of advice for the player, which a support desk can paste into
// a reply: "Recalibrate the stick ...".
const char *finding_advice(FindingKind kind);
// When it is in words, as the rules below the table of findings in
// docs/support.md give it.
std::string finding_rule(FindingKind kind);
// Whether it is about the launcher's players rather than one device.
bool about_players(FindingKind kind);
ControlFault control_fault(FindingKind kind);

} // namespace input_report

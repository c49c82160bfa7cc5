// The rules of the findings, one for each kind of finding: each adds to
// `found` every finding of its kind, in the order they are listed.
#pragma once

#include "analysis/analysis.h"
#include "finding.h"

#include <vector>

namespace input_report::rules {

// Where a rule puts what it finds; the kind is its rule's.
class Found {
  public:
    Found(FindingKind kind, std::vector<Finding> &findings) : kind(kind), findings(findings) {}

    void add(std::optional<std::size_t> device, std::string message,
             std::optional<ControlRef> control = std::nullopt)
    {
        findings.push_back({kind, device, std::move(message), control});
    }

  private:
    FindingKind kind;
    std::vector<Finding> &findings;
};

using Rule = void (*)(const Report &report, const Analysis &analysis, Found &found);

// "\"Pad\" (instance 3)", or "instance 3" for a device known only from its
// events; a long name cut short, with an ellipsis.
std::string device_label(const DeviceUse &use);
// "Device \"Pad\" (instance 3)": the device at `d` at the start of a sentence.
std::string device_named(const Analysis &analysis, std::size_t d);

// Whether axis `a` of the device drifts by stick_drift's rule: the player
// rules tell a pad lying on the desk from one in a player's hands by it.
bool stick_drifts(const DeviceUse &use, int a);

// Devices and their comings and goings.
void no_joystick(const Report &report, const Analysis &analysis, Found &found);
void event_limit(const Report &report, const Analysis &analysis, Found &found);
void disconnected(const Report &report, const Analysis &analysis, Found &found);
void reconnected(const Report &report, const Analysis &analysis, Found &found);
void reconnect_loop(const Report &report, const Analysis &analysis, Found &found);
void dropout(const Report &report, const Analysis &analysis, Found &found);
void slow_updates(const Report &report, const Analysis &analysis, Found &found);
void stutter(const Report &report, const Analysis &analysis, Found &found);
void held_joystick_limit(const Report &report, const Analysis &analysis, Found &found);
void no_input(const Report &report, const Analysis &analysis, Found &found);
void connected_late(const Report &report, const Analysis &analysis, Found &found);
void known_from_events(const Report &report, const Analysis &analysis, Found &found);

// The controls.
void stuck_button(const Report &report, const Analysis &analysis, Found &found);
void trigger_not_returning(const Report &report, const Analysis &analysis, Found &found);
void stick_drift(const Report &report, const Analysis &analysis, Found &found);
void stick_reach(const Report &report, const Analysis &analysis, Found &found);
void trigger_short(const Report &report, const Analysis &analysis, Found &found);
void opposite_directions(const Report &report, const Analysis &analysis, Found &found);
void bouncing_button(const Report &report, const Analysis &analysis, Found &found);
void ghost_press(const Report &report, const Analysis &analysis, Found &found);
void mirrored_input(const Report &report, const Analysis &analysis, Found &found);
void noisy_axis(const Report &report, const Analysis &analysis, Found &found);
void noisy_trigger(const Report &report, const Analysis &analysis, Found &found);
void stick_off_centre(const Report &report, const Analysis &analysis, Found &found);

// Who the devices are.
void mapping_mismatch(const Report &report, const Analysis &analysis, Found &found);
void system_driver(const Report &report, const Analysis &analysis, Found &found);
void shared_guid(const Report &report, const Analysis &analysis, Found &found);
void steam_virtual_gamepad(const Report &report, const Analysis &analysis, Found &found);

// The launcher's players.
void players_share_device(const Report &report, const Analysis &analysis, Found &found);
void unlisted_device(const Report &report, const Analysis &analysis, Found &found);
void xinput_limit(const Report &report, const Analysis &analysis, Found &found);
void rebound(const Report &report, const Analysis &analysis, Found &found);
void wrong_device(const Report &report, const Analysis &analysis, Found &found);
void player_not_a_controller(const Report &report, const Analysis &analysis, Found &found);
void no_gamepad_mapping(const Report &report, const Analysis &analysis, Found &found);

} // namespace input_report::rules

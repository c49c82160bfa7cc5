// Which devices a report holds and how they came and went: each snapshot's
// devices and those known only from their events, pads that dropped out and
// came back, those past the joysticks the recorder holds, and where the
// report was recorded.
#pragma once

#include "analysis.h"

#include <string>
#include <vector>

namespace input_report {

// The devices of the start snapshot, then those of the end's not at the
// start, then those known only from their events, with their presence.
std::vector<DeviceUse> list_devices(const Report &report);

// Sets `came_back_as` and `came_back_from` on a pad that dropped out and came
// back once, as another instance at the end.
void pair_reconnected(const Report &report, std::vector<DeviceUse> &devices);

// Sets `reconnections` and `reconnection_of` on a pad that kept dropping out
// and coming back.
void find_reconnect_loops(const Report &report, std::vector<DeviceUse> &devices);

// Sets `beyond_held_joysticks` on the devices past those the recorder holds.
void mark_beyond_held(std::vector<DeviceUse> &devices);

// Where a report was recorded: the mappings' platform field, else a driver
// that only one system has; empty when neither says.
std::string platform_of(const std::vector<DeviceUse> &devices);

} // namespace input_report

// The launcher's players: each one's device, who shares it, and the
// bindings changed during the recording.
#pragma once

#include "analysis.h"

#include <vector>

namespace input_report {

// One for each player the launcher last gave (at the end, else at the
// start), in their order; none without a model.
std::vector<PlayerUse> player_uses(const Report &report, const std::vector<DeviceUse> &devices);

} // namespace input_report

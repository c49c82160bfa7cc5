// How often a device updated while its sticks or triggers moved.
#pragma once

#include "analysis.h"

namespace input_report {

// Sets `use.update_rate` where the device moved long enough to measure it.
void measure_update_rate(DeviceUse &use);

} // namespace input_report

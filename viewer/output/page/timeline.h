// One device's controls over the recording window, as inline SVG: a row per
// axis, button and hat on a common time axis, with markers where the event
// limit cut the input off, where the device went away, where a late one
// first sent input and where it fell silent while moving.
#pragma once

#include "analysis/analysis.h"

#include <string>

namespace input_report {

// `device` is the device's place in `analysis.devices`.
std::string timeline_svg(const Report &report, const Analysis &analysis, std::size_t device);

} // namespace input_report

// What happened to each control of a device, drawn: for a mapped device a
// gamepad with every element of its mapping where it sits on a pad, for an
// unmapped one a grid of its raw controls, both coloured the same way.
#pragma once

#include "analysis/analysis.h"
#include "control_states.h"

#include <string>

namespace input_report {

// Inline SVG for a mapped device, an HTML grid for an unmapped one.
// `device` is the device's place in `analysis.devices`.
std::string device_picture(const Analysis &analysis, const FlaggedControls &flags,
                           std::size_t device);

// What the colours mean for the device at `device`.
std::string picture_legend(const DeviceUse &device);

} // namespace input_report

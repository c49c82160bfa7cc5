// What a replay does and when, worked out from a report before anything is
// attached: which devices come and go, which recorded events change a
// control, which values only the end snapshot holds, and what cannot be
// replayed at all.
#pragma once

#include "report_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace input_report {

// One thing the replay does, due `at_ms` into the window.
struct Step {
    enum class Kind { attach, change, detach };
    Kind kind = Kind::change;
    std::uint32_t at_ms = 0;
    std::size_t device = 0; // into ReplayPlan::devices
    // For a change: the control, and the value it takes.
    Control control = Control::button;
    int index = 0;
    std::int32_t value = 0;
};

// A value a control takes once the window has passed.
struct EndValue {
    std::size_t device = 0;
    Control control = Control::button;
    int index = 0;
    std::int32_t value = 0;
};

struct ReplayPlan {
    std::uint32_t window_ms = 0;
    // The start snapshot's devices, attached at open with their values, then
    // those only the end snapshot lists, attached by a step with SDL's rest
    // values.
    std::vector<Device> devices;
    std::size_t attached_at_open = 0;
    // By device: SDL had not read its axes before its first event, so its
    // stand-in starts with its axes unread too, and SDL sends their first
    // values itself, as it did for the device. Always so for those attached
    // by a step.
    std::vector<bool> axes_unread;
    std::vector<Step> steps; // in order, none due after the window
    // The end snapshot's values that the steps do not lead to.
    std::vector<EndValue> end_values;

    // Recorded events that cannot be replayed: of a device neither snapshot
    // lists, of a control their device does not have, or repeating the value
    // their control has, which SDL sends no event for.
    std::uint32_t unlisted_device_events = 0;
    std::uint32_t missing_control_events = 0;
    std::uint32_t repeated_value_events = 0;
    // The end values of devices that were there before the window ended:
    // changes the report holds no event for.
    std::uint32_t unrecorded_changes = 0;
};

ReplayPlan plan_replay(const Report &report);

} // namespace input_report

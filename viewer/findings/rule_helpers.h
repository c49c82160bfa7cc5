// What several rule files use: the words their findings and rows are made
// of, and where an axis rests, which the control rules judge and the player
// rules tell a pad lying on the desk by.
#pragma once

#include "analysis/analysis.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace input_report::rules {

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
std::string in_words(std::size_t count);

// "\"Pad\" (instance 3)", or "instance 3" for a device known only from its
// events; a long name cut short, with an ellipsis.
std::string device_label(const DeviceUse &use);
// "Device \"Pad\" (instance 3)": the device at `d` at the start of a sentence.
std::string device_named(const Analysis &analysis, std::size_t d);

// An axis's values over the window, from the start to the end snapshot.
struct AxisValues {
    std::vector<int> values;
    // Set when SDL's first update of the recording stands for the start
    // snapshot: when it came.
    std::optional<std::uint32_t> first_update_ms;
};

// The start is the start snapshot's value, or, when `fault` does not hold
// for that value and SDL's first update of the recording set the axis, that
// update's values: a pad whose first report reached SDL after the snapshot
// reads zero there, and shows its state only in that update.
template <typename Fault> AxisValues axis_values(const DeviceUse &use, int a, Fault fault)
{
    AxisValues axis{{use.device.controls(Control::axis).values[a]}, std::nullopt};
    const bool snapshot_at_rest = !fault(axis.values.front());
    for (const std::size_t e : changes_of(use, Control::axis, a)) {
        const Event &event = *use.events[e];
        if (snapshot_at_rest && e < use.first_update && !axis.first_update_ms) {
            axis.values.clear();
            axis.first_update_ms = event.elapsed_ms;
        }
        axis.values.push_back(event.value);
    }
    axis.values.push_back(use.at_end->controls(Control::axis).values[a]);
    return axis;
}

// Whether axis `a` has a value in both snapshots, as the rules about where
// an axis rests need.
bool in_both_snapshots(const DeviceUse &use, int a);

// What stick_drift judges axis `a` by, when it shows the stick drifting:
// beyond `dead_zone` on one side at the start (or from SDL's first update),
// at every change and at the end.
std::optional<AxisValues> drift(const DeviceUse &use, int a, int dead_zone);

// Whether axis `a` of the device drifts by stick_drift's rule: the player
// rules tell a pad lying on the desk from one in a player's hands by it.
bool stick_drifts(const DeviceUse &use, int a);

} // namespace input_report::rules

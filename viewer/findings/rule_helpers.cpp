/*
 * Words devices and counts for findings and judges whether an axis rests off centre, keeping no
 * state between calls. device_named builds on device_label. stick_drifts takes the dead zone from
 * the axis's binding, checks that both snapshots hold the axis, and only then lets drift judge its
 * values.
 */
#include "rule_helpers.h"

#include "analysis/axis_rest.h"
#include "utf8_text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace input_report::rules {
namespace {

// Characters of a device's name a finding shows; the device's section shows
// it whole.
constexpr std::size_t name_in_findings = 64;

} // namespace

std::string in_words(std::size_t count)
{
    // The count is the index: 0 gives "no", 10 gives "ten", and 11 falls past the table and
    // becomes "11".
    constexpr const char *small[] = {"no",  "one",   "two",   "three", "four", "five",
                                     "six", "seven", "eight", "nine",  "ten"};
    return count < std::size(small) ? small[count] : std::to_string(count);
}

std::string device_label(const DeviceUse &use)
{
    if (!use.listed()) {
        return device_title(use);
    }
    // A finding for each of a device's controls would repeat a long name as
    // often: the output would grow with the name times the controls.
    const std::string &name = use.device.name;
    std::size_t end = 0;
    for (std::size_t shown = 0; end < name.size() && shown < name_in_findings; ++shown) {
        // Steps by whole UTF-8 sequences, so the cut falls between characters; taking at least one
        // byte keeps the loop moving.
        end += std::max<std::size_t>(1, utf8_sequence_length(name, end));
    }
    return "\"" + name.substr(0, end) + (end < name.size() ? "\xe2\x80\xa6" : "") +
           "\" (instance " + std::to_string(use.device.instance) + ")";
}

std::string device_named(const Analysis &analysis, std::size_t d)
{
    return "Device " + device_label(analysis.devices[d]);
}

bool in_both_snapshots(const DeviceUse &use, int a)
{
    // The shorter list sets the limit: with 6 axes at the start and 4 at the end, axis 4 fails.
    return use.at_end && use.presence == Presence::start_and_end &&
           static_cast<std::size_t>(a) <
               std::min(use.device.controls(Control::axis).values.size(),
                        use.at_end->controls(Control::axis).values.size());
}

std::optional<AxisValues> drift(const DeviceUse &use, int a, int dead_zone)
{
    const auto beyond = [&](int value) { return std::abs(value) > dead_zone; };
    // Needs in_both_snapshots to hold first, as axis_values indexes both snapshots unchecked.
    AxisValues axis = axis_values(use, a, beyond);
    const int start = axis.values.front();
    // With a dead zone of 8000, 9000 then 8500 drifts; 9000 then -9000, or a value of exactly
    // 8000, does not.
    if (!std::all_of(axis.values.begin(), axis.values.end(),
                     [&](int value) { return beyond(value) && (value > 0) == (start > 0); })) {
        return std::nullopt;
    }
    return axis;
}

bool stick_drifts(const DeviceUse &use, int a)
{
    const std::optional<int> dead_zone = stick_dead_zone(axis_binding(use.bindings, a));
    return dead_zone && in_both_snapshots(use, a) && drift(use, a, *dead_zone);
}

} // namespace input_report::rules

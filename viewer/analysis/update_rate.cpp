#include "update_rate.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

namespace input_report {
namespace {

template <typename Number> Number median(std::vector<Number> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

// Measured over spans of continuous motion only: the gaps of a device at
// rest say nothing about how often it reports. The steps tell a device that
// reports seldom from a hand that moves slowly. A digital axis changes at
// the player's pace, not the device's.
void measure_update_rate(DeviceUse &use)
{
    std::vector<std::uint32_t> gaps;
    std::vector<int> steps;
    std::map<int, int> value; // each moving axis's last value
    std::optional<std::uint32_t> last;
    for (const Event *event : use.events) {
        const int index = static_cast<int>(event->index);
        if (event->control != Control::axis || !use.axes.contains(index) ||
            use.digital_axes.contains(index)) {
            continue;
        }
        const auto [previous, first] = value.try_emplace(
            index, value_at_start(use, Control::axis, index).value_or(event->value));
        if (last && event->elapsed_ms != *last && event->elapsed_ms - *last <= motion_gap_ms) {
            gaps.push_back(event->elapsed_ms - *last);
            steps.push_back(std::abs(event->value - previous->second));
        }
        previous->second = event->value;
        last = event->elapsed_ms;
    }
    if (gaps.size() < motion_min_gaps) {
        return;
    }
    UpdateRate rate;
    for (std::uint32_t gap : gaps) {
        rate.motion_ms += gap;
    }
    rate.median_gap_ms = median(gaps);
    rate.median_step = median(steps);
    std::sort(gaps.begin(), gaps.end(), std::greater<>());
    gaps.resize(std::min(gaps.size(), longest_gaps_named));
    rate.longest_gaps_ms = gaps;
    use.update_rate = rate;
}

} // namespace input_report

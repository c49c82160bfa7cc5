#include "motion.h"
#include "axis_rest.h"

#include <algorithm>
#include <cstdlib>

namespace input_report {
namespace {

// A silence this long, and this many of the device's usual gaps, is no
// update merely late: a quarter of a second is 15 frames of a 60 Hz game.
constexpr std::uint32_t silence_min_ms = 250;
constexpr std::uint32_t silence_gaps = 10;
// A quarter of an axis's range: more than a hand moves a stick between two
// updates of a working pad, 1 to 16 ms apart.
constexpr int jump = 16384;
// SDL's HIDAPI drivers read pads every 1 to 16 ms. A device usually further
// apart is read by a slow loop, a launcher's 30 Hz frame for one, and over
// such a gap a flick crosses half the range: a jump there proves nothing.
constexpr std::uint32_t judged_gap_max_ms = 16;
// An axis this far from rest is at the end of its travel, where a stick held
// still sends nothing.
constexpr int travel_end = 32767 - 1024;
// A hand's change of another control this close to an axis's means a hand
// is at the pad.
constexpr std::uint32_t quiet_ms = motion_gap_ms;

bool moving_axis(const DeviceUse &use, const Event &event)
{
    return event.control == Control::axis && use.axes.contains(static_cast<int>(event.index));
}

// The last value of each axis in the continuous motion that ends at
// `use.events[last]`; nothing when the motion before it was not continuous.
std::map<int, int> moving_into(const DeviceUse &use, std::size_t last)
{
    std::map<int, int> values;
    std::size_t gaps = 0;
    std::uint32_t after = use.events[last]->elapsed_ms;
    for (std::size_t i = last + 1; i-- > 0 && gaps < motion_min_gaps;) {
        const Event &event = *use.events[i];
        if (!moving_axis(use, event)) {
            continue;
        }
        if (after - event.elapsed_ms > motion_gap_ms) {
            return {};
        }
        gaps += event.elapsed_ms != after;
        after = event.elapsed_ms;
        values.try_emplace(static_cast<int>(event.index), event.value);
    }
    return gaps < motion_min_gaps ? std::map<int, int>{} : values;
}

// The first value of `axis` once the device is back at `use.events[first]`,
// when it comes within one of the device's usual gaps.
std::optional<int> value_on_return(const DeviceUse &use, std::size_t first, int axis,
                                   std::uint32_t usual_gap_ms)
{
    const std::uint32_t back = use.events[first]->elapsed_ms;
    for (std::size_t i = first;
         i < use.events.size() && use.events[i]->elapsed_ms - back <= usual_gap_ms; ++i) {
        const Event &event = *use.events[i];
        if (event.control == Control::axis && static_cast<int>(event.index) == axis) {
            return event.value;
        }
    }
    return std::nullopt;
}

// Whether an axis was mid-way: neither resting nor at the end of its travel,
// where a stick held still rightly sends nothing.
bool mid_travel(const SDL_GamepadBinding *binding, int value)
{
    const int distance = distance_from_rest(binding, value);
    return distance > rest_zone(binding) && distance < travel_end;
}

// A control as one key, so that "another control" is one comparison.
std::pair<Control, std::uint32_t> key(const Event &event)
{
    return {event.control, event.index};
}

// Whether a change shows a hand at the pad: a button, a hat, or an axis out
// of its rest zone. An axis changing inside it may be noise itself, as both
// axes of a worn stick are.
bool by_hand(const DeviceUse &use, const Event &event)
{
    if (event.control != Control::axis) {
        return true;
    }
    const SDL_GamepadBinding *binding = axis_binding(use.bindings, static_cast<int>(event.index));
    return distance_from_rest(binding, event.value) > rest_zone(binding);
}

// For each event, the time of the nearest change by hand of another control
// of the device before it, or after it when walking `backwards`.
std::vector<std::optional<std::uint32_t>> nearest_hand(const DeviceUse &use, bool backwards)
{
    const std::size_t count = use.events.size();
    std::vector<std::optional<std::uint32_t>> nearest(count);
    std::optional<std::uint32_t> latest; // the latest change by hand walked
    std::pair<Control, std::uint32_t> latest_key{};
    std::optional<std::uint32_t> other; // the latest of another control than `latest`'s
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = backwards ? count - 1 - n : n;
        const Event &event = *use.events[i];
        nearest[i] = latest && key(event) != latest_key ? latest : other;
        if (!by_hand(use, event)) {
            continue;
        }
        if (latest && key(event) != latest_key) {
            other = latest;
        }
        latest = event.elapsed_ms;
        latest_key = key(event);
    }
    return nearest;
}

} // namespace

void find_dropouts(DeviceUse &use)
{
    if (!use.update_rate) {
        return;
    }
    const std::uint32_t usual = use.update_rate->median_gap_ms;
    if (usual > judged_gap_max_ms) {
        return;
    }
    const std::uint32_t silence = std::max(silence_min_ms, silence_gaps * usual);
    for (std::size_t i = 1; i < use.events.size(); ++i) {
        const Event &last = *use.events[i - 1];
        const Event &next = *use.events[i];
        if (next.elapsed_ms - last.elapsed_ms < silence || !moving_axis(use, last)) {
            continue;
        }
        std::optional<Dropout> found;
        for (const auto &[axis, before] : moving_into(use, i - 1)) {
            const SDL_GamepadBinding *binding = axis_binding(use.bindings, axis);
            // A finger squeezes a trigger's short travel by a quarter in a
            // moment: only sticks and other axes jump.
            if (is_trigger(binding)) {
                continue;
            }
            const std::optional<int> after = value_on_return(use, i, axis, usual);
            if (!after || !mid_travel(binding, before) ||
                distance_from_rest(binding, *after) <= rest_zone(binding) ||
                std::abs(*after - before) < jump) {
                continue;
            }
            if (!found || std::abs(*after - before) > std::abs(found->after - found->before)) {
                found = Dropout{last.elapsed_ms, next.elapsed_ms, axis, before, *after};
            }
        }
        if (found) {
            use.dropouts.push_back(*found);
        }
    }
}

void count_resting_changes(DeviceUse &use)
{
    const auto before = nearest_hand(use, false);
    const auto after = nearest_hand(use, true);
    const auto far = [](std::optional<std::uint32_t> other, std::uint32_t at) {
        return !other || (*other > at ? *other - at : at - *other) > quiet_ms;
    };
    // Each axis's last counted value and direction; a change not counted
    // breaks the chain, so a stick swept through its centre reverses nowhere.
    std::map<int, std::pair<int, int>> chain;
    for (std::size_t i = 0; i < use.events.size(); ++i) {
        const Event &event = *use.events[i];
        const int axis = static_cast<int>(event.index);
        if (event.control != Control::axis) {
            continue;
        }
        const SDL_GamepadBinding *binding = axis_binding(use.bindings, axis);
        const bool counted = !is_trigger(binding) &&
                             distance_from_rest(binding, event.value) <= rest_zone(binding) &&
                             far(before[i], event.elapsed_ms) && far(after[i], event.elapsed_ms);
        if (!counted) {
            chain.erase(axis);
            continue;
        }
        const auto [changes, first] =
            use.resting_changes.try_emplace(axis, RestingChanges{event.value, event.value});
        changes->second.min = std::min(changes->second.min, event.value);
        changes->second.max = std::max(changes->second.max, event.value);
        ++changes->second.events;
        const auto link = chain.find(axis);
        if (link != chain.end()) {
            const int direction = event.value > link->second.first ? 1 : -1;
            changes->second.reversals += link->second.second && direction != link->second.second;
            link->second = {event.value, direction};
        } else {
            chain[axis] = {event.value, 0};
        }
    }
}

} // namespace input_report

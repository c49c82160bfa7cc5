#include "motion.h"
#include "axis_rest.h"

#include <algorithm>
#include <cstdlib>

namespace input_report {
namespace {

bool moving_axis(const DeviceUse &use, const Event &event)
{
    const int index = static_cast<int>(event.index);
    return event.control == Control::axis && use.axes.contains(index) &&
           !use.digital_axes.contains(index);
}

// An axis in the continuous motion before a silence.
struct MovingAxis {
    int last = 0;      // its value as the motion ended
    int earlier = 0;   // its value walked back to
    int travelled = 0; // from `earlier` to `last`, step by step
};

// The motion_min_gaps gaps of continuous motion that end at an update.
struct MotionInto {
    std::map<int, MovingAxis> axes; // empty when the motion was not continuous
    std::uint32_t span_ms = 0;
};

// The continuous motion that ends at `use.events[last]`.
MotionInto moving_into(const DeviceUse &use, std::size_t last)
{
    MotionInto motion;
    std::size_t gaps = 0;
    const std::uint32_t end = use.events[last]->elapsed_ms;
    std::uint32_t after = end;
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
        const auto [axis, first] = motion.axes.try_emplace(static_cast<int>(event.index),
                                                           MovingAxis{event.value, event.value, 0});
        axis->second.travelled += std::abs(axis->second.earlier - event.value);
        axis->second.earlier = event.value;
    }
    if (gaps < motion_min_gaps) {
        return {};
    }
    motion.span_ms = end - after;
    return motion;
}

// Whether continuous motion goes on from `use.events[first]`: at least
// motion_min_gaps updates, each at most motion_gap_ms after the one before.
bool moving_from(const DeviceUse &use, std::size_t first)
{
    std::size_t gaps = 0;
    std::uint32_t before = use.events[first]->elapsed_ms;
    for (std::size_t i = first; i < use.events.size() && gaps < motion_min_gaps; ++i) {
        const Event &event = *use.events[i];
        if (!moving_axis(use, event)) {
            continue;
        }
        if (event.elapsed_ms - before > motion_gap_ms) {
            return false;
        }
        gaps += event.elapsed_ms != before;
        before = event.elapsed_ms;
    }
    return gaps >= motion_min_gaps;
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
        for (const auto &[axis, moving] : moving_into(use, i - 1).axes) {
            const int before = moving.last;
            const SDL_GamepadBinding *binding = axis_binding(use.bindings, axis);
            // A finger squeezes a trigger's short travel by a quarter in a
            // moment: only sticks and other axes jump.
            if (is_trigger(binding)) {
                continue;
            }
            const std::optional<int> after = value_on_return(use, i, axis, usual);
            if (!after || !mid_travel(binding, before) ||
                distance_from_rest(binding, *after) <= rest_zone(binding) ||
                std::abs(*after - before) < dropout_jump) {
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
    // Each axis's last counted change; a change not counted breaks the
    // chain, so a stick swept through its centre reverses nowhere.
    struct LastChange {
        int value = 0;
        int direction = 0; // 1 up, -1 down, 0 for the chain's first change
    };
    std::map<int, LastChange> chain;
    for (std::size_t i = 0; i < use.events.size(); ++i) {
        const Event &event = *use.events[i];
        const int axis = static_cast<int>(event.index);
        if (event.control != Control::axis) {
            continue;
        }
        const SDL_GamepadBinding *binding = axis_binding(use.bindings, axis);
        const bool counted = !use.digital_axes.contains(axis) &&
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
        changes->second.at_rest += is_trigger(binding) && trigger_at_rest(*binding, event.value);
        const auto link = chain.find(axis);
        if (link != chain.end()) {
            LastChange &last = link->second;
            const int direction = event.value > last.value ? 1 : -1;
            changes->second.reversals += last.direction && direction != last.direction;
            last = {event.value, direction};
        } else {
            chain[axis] = {event.value, 0};
        }
    }
}

void find_hitches(DeviceUse &use)
{
    if (!use.update_rate || use.update_rate->median_gap_ms > judged_gap_max_ms) {
        return;
    }
    UpdateRate &rate = *use.update_rate;
    std::optional<std::size_t> last; // the last update of a moving axis
    for (std::size_t i = 0; i < use.events.size(); ++i) {
        if (!moving_axis(use, *use.events[i])) {
            continue;
        }
        const std::optional<std::size_t> before = last;
        last = i;
        if (!before) {
            continue;
        }
        const std::uint32_t from = use.events[*before]->elapsed_ms;
        const std::uint32_t until = use.events[i]->elapsed_ms;
        const std::uint32_t silence = until - from;
        if (silence < hitch_min_ms || silence >= silence_min_ms || !moving_from(use, i)) {
            continue;
        }
        const MotionInto motion = moving_into(use, *before);
        if (motion.span_ms == 0) {
            continue; // no continuous motion into the silence, and no pace
        }
        long long furthest = 0; // the furthest an axis moved across the silence
        bool at_pace = false;   // and whether its pace before carried it there
        for (const auto &[axis, moving] : motion.axes) {
            const std::optional<int> back = value_on_return(use, i, axis, rate.median_gap_ms);
            const long long across = back ? std::abs(*back - moving.last) : 0;
            if (across <= furthest) {
                continue;
            }
            furthest = across;
            const long long carried =
                static_cast<long long>(moving.travelled) * silence / motion.span_ms;
            at_pace = across * hitch_pace_ratio >= carried && across <= carried * hitch_pace_ratio;
        }
        if (at_pace) {
            use.hitches.push_back({from, until});
        }
    }
    // Those up to motion_gap_ms are in the motion and its gaps already.
    for (const Hitch &hitch : use.hitches) {
        const std::uint32_t silence = hitch.until_ms - hitch.from_ms;
        if (silence > motion_gap_ms) {
            rate.motion_ms += silence;
            rate.longest_gaps_ms.push_back(silence);
        }
    }
    std::sort(rate.longest_gaps_ms.begin(), rate.longest_gaps_ms.end(), std::greater<>());
    rate.longest_gaps_ms.resize(std::min(rate.longest_gaps_ms.size(), longest_gaps_named));
}

void find_ghost_presses(DeviceUse &use)
{
    struct Press {
        std::size_t down; // its events
        std::size_t up;
    };
    std::map<int, std::vector<Press>> presses;
    std::map<int, std::size_t> down;
    for (std::size_t i = 0; i < use.events.size(); ++i) {
        const Event &event = *use.events[i];
        const int button = static_cast<int>(event.index);
        if (event.control != Control::button) {
            continue;
        }
        if (event.value) {
            down[button] = i;
        } else if (const auto pressed = down.find(button); pressed != down.end()) {
            presses[button].push_back({pressed->second, i});
            down.erase(pressed);
        }
    }
    const auto before = nearest_hand(use, false);
    const auto after = nearest_hand(use, true);
    const auto far = [](std::optional<std::uint32_t> other, std::uint32_t at) {
        return !other || (*other > at ? *other - at : at - *other) > quiet_ms;
    };
    for (const auto &[button, list] : presses) {
        for (std::size_t p = 0; p < list.size(); ++p) {
            const std::uint32_t at = use.events[list[p].down]->elapsed_ms;
            const std::uint32_t released = use.events[list[p].up]->elapsed_ms;
            const std::uint32_t held = released - at;
            // A press of its own: no finger mashing the button around it.
            const bool alone = (p == 0 || at - use.events[list[p - 1].up]->elapsed_ms > quiet_ms) &&
                               (p + 1 == list.size() ||
                                use.events[list[p + 1].down]->elapsed_ms - released > quiet_ms);
            if (held >= bounce_ms && held <= ghost_press_max_ms && alone &&
                far(before[list[p].down], at) && far(after[list[p].down], at) &&
                far(before[list[p].up], released) && far(after[list[p].up], released)) {
                use.ghost_presses[button].push_back({at, held});
            }
        }
    }
}

} // namespace input_report

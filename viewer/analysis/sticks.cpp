#include "sticks.h"
#include "axis_rest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace input_report {
namespace {

// Whether a binding reads a raw axis's whole range as the whole gamepad
// axis, as a stick's binding does unless the mapping makes it some other way
// (from half axes).
bool reads_whole_axis(const SDL_GamepadBinding &binding)
{
    return std::min(std::abs(binding.input.axis.axis_min), std::abs(binding.input.axis.axis_max)) >=
               SDL_JOYSTICK_AXIS_MAX &&
           binding.output.axis.axis_min == SDL_JOYSTICK_AXIS_MIN &&
           binding.output.axis.axis_max == SDL_JOYSTICK_AXIS_MAX;
}

void reach_to(StickReach &stick, int x, int y)
{
    const auto further = [&stick](StickDirection direction, int value) {
        const auto d = static_cast<std::size_t>(direction);
        if (value > stick.furthest[d]) {
            stick.furthest[d] = value;
            stick.came_back[d] = false;
        } else if (value < stick.furthest[d]) {
            stick.came_back[d] = true;
        }
    };
    further(StickDirection::left, -x);
    further(StickDirection::right, x);
    further(StickDirection::up, -y);
    further(StickDirection::down, y);
    // Each side as a share of its own travel: SDL's range is one longer
    // below zero.
    const auto share = [](int value) {
        return value < 0 ? value / -static_cast<double>(SDL_JOYSTICK_AXIS_MIN)
                         : value / static_cast<double>(SDL_JOYSTICK_AXIS_MAX);
    };
    const double across = share(x);
    const double down = share(y);
    const int percent =
        static_cast<int>(std::lround(std::min(1.0, std::hypot(across, down)) * 100));
    if (percent == 0) {
        return;
    }
    const double turn = std::atan2(down, across) / (2 * std::numbers::pi);
    const int sector = static_cast<int>((turn < 0 ? turn + 1 : turn) * StickReach::sectors);
    int &reach =
        stick.sector_reach[static_cast<std::size_t>(std::min(sector, StickReach::sectors - 1))];
    reach = std::max(reach, percent);
}

// How far a stick went, from its path: SDL sends a report's x and y one
// after the other, so the two count as a position once every event of that
// millisecond is in.
StickReach stick_reach(const DeviceUse &use, const StickPath &path, const SDL_GamepadBinding &x,
                       const SDL_GamepadBinding &y)
{
    StickReach stick;
    stick.x_axis = path.x_axis;
    stick.x_raw = path.x_raw;
    stick.y_raw = path.y_raw;
    // An axis that did not move keeps its start value: digital when
    // that is a centre, inside its rest zone.
    const auto digital = [&use](int raw) {
        const SDL_GamepadBinding *binding = axis_binding(use.bindings, raw);
        return use.digital_axes.contains(raw) ||
               (!use.axes.contains(raw) &&
                distance_from_rest(binding, value_at_start(use, Control::axis, raw).value_or(0)) <=
                    rest_zone(binding));
    };
    stick.digital = digital(stick.x_raw) && digital(stick.y_raw);
    reach_to(stick, gamepad_axis_value(x, path.start.x), gamepad_axis_value(y, path.start.y));
    for (const StickPath::Point &point : path.points) {
        if (point.paired) {
            reach_to(stick, gamepad_axis_value(x, point.x), gamepad_axis_value(y, point.y));
        }
    }
    return stick;
}

} // namespace

// The path of each stick the mapping reads from two raw axes, from where
// the start snapshot has it through each change of either; and how far each
// of them that moved went, where the mapping reads their whole range.
void trace_sticks(DeviceUse &use)
{
    constexpr struct {
        SDL_GamepadAxis x;
        SDL_GamepadAxis y;
    } stick_axes[] = {{SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTY},
                      {SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_RIGHTY}};
    for (const auto &axes : stick_axes) {
        const SDL_GamepadBinding *x = element_binding(use.bindings, axes.x);
        const SDL_GamepadBinding *y = element_binding(use.bindings, axes.y);
        if (!x || !y) {
            continue;
        }
        StickPath path;
        path.x_axis = axes.x;
        path.x_raw = x->input.axis.axis;
        path.y_raw = y->input.axis.axis;
        path.start = {value_at_start(use, Control::axis, path.x_raw).value_or(0),
                      value_at_start(use, Control::axis, path.y_raw).value_or(0), true};
        StickPath::Point now = path.start;
        for (std::size_t e = 0; e < use.events.size(); ++e) {
            const Event &event = *use.events[e];
            const int index = static_cast<int>(event.index);
            if (event.control == Control::axis && (index == path.x_raw || index == path.y_raw)) {
                (index == path.x_raw ? now.x : now.y) = event.value;
                now.paired = false;
                path.points.push_back(now);
            }
            if (e + 1 == use.events.size() || use.events[e + 1]->elapsed_ms != event.elapsed_ms) {
                (path.points.empty() ? path.start : path.points.back()).paired = true;
            }
        }
        if (reads_whole_axis(*x) && reads_whole_axis(*y) &&
            (use.axes.contains(path.x_raw) || use.axes.contains(path.y_raw))) {
            use.sticks.push_back(stick_reach(use, path, *x, *y));
        }
        use.stick_paths.push_back(std::move(path));
    }
}

const char *direction_name(StickDirection direction)
{
    switch (direction) {
    case StickDirection::left:
        return "left";
    case StickDirection::right:
        return "right";
    case StickDirection::up:
        return "up";
    case StickDirection::down:
        break;
    }
    return "down";
}

int StickReach::reach(StickDirection direction) const
{
    const int travel = direction == StickDirection::left || direction == StickDirection::up
                           ? -SDL_JOYSTICK_AXIS_MIN
                           : SDL_JOYSTICK_AXIS_MAX;
    return furthest[static_cast<std::size_t>(direction)] * 100 / travel;
}

} // namespace input_report

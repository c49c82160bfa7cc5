/*
 * Draws one device as markup for the page. A mapped device becomes an SVG gamepad, an unmapped one
 * a list of its raw controls; both ask ControlStates for states and texts and write the state as a
 * class. Buttons, triggers and sticks each get a group, opened by open_element and closed by the
 * function that draws them. SVG paints in the order of writing, so later parts lie on top of
 * earlier ones. Positions come from the tables at the top, in units of the drawing.
 */
#include "gamepad_picture.h"
#include "control_states.h"
#include "html_text.h"
#include "output/descriptions.h"
#include "text.h"

#include "plural.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

namespace input_report {
namespace {

// Which side of a button its press count goes: one with room for four
// digits (the most a report's event limit allows), clear of every other
// control and label.
enum class Side { left, right, above, below };

// Where each gamepad button sits on the drawing (viewBox 400 by 245).
struct Spot {
    // Just the text drawn on the button; the group is named after SDL's string for the button
    // either way.
    const char *label; // empty for the button's name in SDL's mappings
    SDL_GamepadButton button;
    // The centre of a round button, but the top left corner of a rectangular one.
    int x;
    int y;
    int width; // 0 for a round button of radius `height`
    int height;
    Side count;
    bool standard; // drawn even when the mapping lacks it
};

// The buttons only some pads have sit where no standard control's count
// reaches: the paddles on the grips, the extra buttons past the first in a
// row under the pad. Their labels are short enough for their circles.
constexpr Spot spots[] = {
    {"", SDL_GAMEPAD_BUTTON_SOUTH, 310, 117, 0, 10, Side::below, true},
    {"", SDL_GAMEPAD_BUTTON_EAST, 332, 95, 0, 10, Side::right, true},
    {"", SDL_GAMEPAD_BUTTON_WEST, 288, 95, 0, 10, Side::left, true},
    {"", SDL_GAMEPAD_BUTTON_NORTH, 310, 73, 0, 10, Side::above, true},
    {"back", SDL_GAMEPAD_BUTTON_BACK, 156, 88, 30, 13, Side::below, true},
    {"guide", SDL_GAMEPAD_BUTTON_GUIDE, 200, 80, 0, 13, Side::right, true},
    {"start", SDL_GAMEPAD_BUTTON_START, 214, 88, 30, 13, Side::below, true},
    {"L", SDL_GAMEPAD_BUTTON_LEFT_STICK, 66, 140, 0, 8, Side::right, true},
    {"R", SDL_GAMEPAD_BUTTON_RIGHT_STICK, 292, 172, 0, 8, Side::right, true},
    {"left shoulder", SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, 60, 22, 80, 14, Side::left, true},
    {"right shoulder", SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, 260, 22, 80, 14, Side::right, true},
    {"\xe2\x96\xb2", SDL_GAMEPAD_BUTTON_DPAD_UP, 142, 134, 16, 16, Side::left, true},
    {"\xe2\x96\xbc", SDL_GAMEPAD_BUTTON_DPAD_DOWN, 142, 166, 16, 16, Side::left, true},
    {"\xe2\x97\x80", SDL_GAMEPAD_BUTTON_DPAD_LEFT, 126, 150, 16, 16, Side::left, true},
    {"\xe2\x96\xb6", SDL_GAMEPAD_BUTTON_DPAD_RIGHT, 158, 150, 16, 16, Side::right, true},
    {"touchpad", SDL_GAMEPAD_BUTTON_TOUCHPAD, 170, 44, 60, 20, Side::right, false},
    {"M1", SDL_GAMEPAD_BUTTON_MISC1, 200, 122, 0, 8, Side::below, false},
    {"P3", SDL_GAMEPAD_BUTTON_LEFT_PADDLE1, 70, 198, 0, 8, Side::left, false},
    {"P4", SDL_GAMEPAD_BUTTON_LEFT_PADDLE2, 90, 212, 0, 8, Side::left, false},
    {"P1", SDL_GAMEPAD_BUTTON_RIGHT_PADDLE1, 330, 198, 0, 8, Side::right, false},
    {"P2", SDL_GAMEPAD_BUTTON_RIGHT_PADDLE2, 310, 212, 0, 8, Side::right, false},
    {"M2", SDL_GAMEPAD_BUTTON_MISC2, 132, 205, 0, 8, Side::below, false},
    {"M3", SDL_GAMEPAD_BUTTON_MISC3, 166, 205, 0, 8, Side::below, false},
    {"M4", SDL_GAMEPAD_BUTTON_MISC4, 200, 205, 0, 8, Side::below, false},
    {"M5", SDL_GAMEPAD_BUTTON_MISC5, 234, 205, 0, 8, Side::below, false},
    {"M6", SDL_GAMEPAD_BUTTON_MISC6, 268, 205, 0, 8, Side::below, false},
};

// A stick's two axes and the centre of its circle. The centre also decides where the ranges go:
// with x below 200 they stand on the left, otherwise on the right.
struct Stick {
    SDL_GamepadAxis x_axis;
    SDL_GamepadAxis y_axis;
    int x;
    int y;
    const char *name;
};

constexpr Stick sticks[] = {
    {SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTY, 110, 95, "left stick"},
    {SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_RIGHTY, 250, 150, "right stick"},
};
// Full deflection on the drawing: a reach of 100 per cent, or an axis value of -32768, lies 26
// units from the centre.
constexpr int stick_radius = 26;

constexpr int trigger_width = 80;

// Opens an element's group: its state as a class, its name and its story.
void open_element(std::ostream &svg, const Element &element, const std::string &name)
{
    // Leaves the group open: the caller draws the shapes and must write the closing tag. Browsers
    // show the title as a tooltip. The story is empty when no binding drives the element, hence
    // the text put in its place.
    svg << "<g class=\"element " << state_name(element.state) << "\" data-element=\""
        << html_quoted(name) << "\" data-state=\"" << state_name(element.state) << "\"><title>"
        << html_escaped(name + ": " +
                        (element.story.empty() ? "not in the mapping" : element.story))
        << "</title>";
}

void draw_button(std::ostream &svg, const ControlStates &states, const Spot &spot)
{
    const Element element = states.button(spot.button);
    // A button the mapping lacks is left out unless the table marks it standard; then it is drawn
    // in the absent state.
    if (element.state == ControlState::absent && !spot.standard) {
        return;
    }
    // SDL returns null for a button it does not know, and a std::string cannot be built from that,
    // so the table may hold just buttons SDL has a name for.
    const std::string name = SDL_GetGamepadStringForButton(spot.button);
    open_element(svg, element, name);
    // `x` and `y` mean different things for the two shapes, so the middle is worked out per shape.
    // The back button, 30 by 13 at 156, 88, has its middle at 171, 94, with halves rounded down.
    const bool round = spot.width == 0;
    const int middle_x = round ? spot.x : spot.x + spot.width / 2;
    const int middle_y = round ? spot.y : spot.y + spot.height / 2;
    if (round) {
        svg << "<circle class=\"shape\" cx=\"" << spot.x << "\" cy=\"" << spot.y << "\" r=\""
            << spot.height << "\"/>";
    } else {
        svg << "<rect class=\"shape\" x=\"" << spot.x << "\" y=\"" << spot.y << "\" width=\""
            << spot.width << "\" height=\"" << spot.height << "\" rx=\"4\"/>";
    }
    const std::string label = *spot.label ? spot.label : name;
    svg << "<text x=\"" << middle_x << "\" y=\"" << middle_y + 3 << "\">" << html_quoted(label)
        << "</text>";
    if (!element.figure.empty()) {
        // The edges of either shape. `bottom` needs no case of its own: the height added to a
        // circle's centre or to a rectangle's top reaches the lower edge in both.
        const int left = round ? spot.x - spot.height : spot.x;
        const int right = round ? spot.x + spot.height : spot.x + spot.width;
        const int top = round ? spot.y - spot.height : spot.y;
        const int bottom = spot.y + spot.height;
        // An 8 px text's baseline 3 below a middle centres it there; below a
        // button, 9 below its edge clears the text's ascent.
        struct Place {
            int x;
            int y;
            const char *anchor;
        };
        // South, a circle of radius 10 at 310, 117, gets its count below, centred on 310, 136;
        // east, at 332, 95, gets it on the right, starting at 344, 98.
        const Place place = spot.count == Side::left    ? Place{left - 2, middle_y + 3, "end"}
                            : spot.count == Side::right ? Place{right + 2, middle_y + 3, "start"}
                            : spot.count == Side::above ? Place{middle_x, top - 3, "middle"}
                                                        : Place{middle_x, bottom + 9, "middle"};
        svg << "<text class=\"figure\" x=\"" << place.x << "\" y=\"" << place.y
            << "\" text-anchor=\"" << place.anchor << "\">\xc3\x97" << element.figure << "</text>";
    }
    svg << "</g>";
}

void draw_trigger(std::ostream &svg, const ControlStates &states, SDL_GamepadAxis axis, int x)
{
    Element element = states.axis(axis);
    const DeviceUse &use = states.use;
    const auto reach = std::find_if(use.triggers.begin(), use.triggers.end(),
                                    [&](const auto &each) { return each.element == axis; });
    // Has to come before open_element, which writes the story into the tooltip.
    if (reach != use.triggers.end()) {
        element.tell(trigger_text(*reach));
    }
    open_element(svg, element, SDL_GetGamepadStringForAxis(axis));
    svg << "<rect class=\"shape\" x=\"" << x << "\" y=\"2\" width=\"" << trigger_width
        << "\" height=\"16\" rx=\"4\"/><text x=\"" << x + trigger_width / 2 << "\" y=\"13\">"
        << (axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ? "left trigger" : "right trigger") << "</text>";
    // The pull, and under it the squeezes: the two side by side do not fit
    // between a trigger and the drawing's edge.
    const std::string beside = std::string("\" text-anchor=\"") + (x < 200 ? "end" : "start") +
                               "\" x=\"" + std::to_string(x < 200 ? x - 2 : x + trigger_width + 2);
    // `beside` starts with the quote that closes the y attribute, so it has to follow the number
    // directly. The pull moves up from 13 to 9 when the squeezes take the line at 18.
    if (!element.figure.empty()) {
        svg << "<text class=\"figure\" y=\"" << (reach != use.triggers.end() ? 9 : 13) << beside
            << "\">" << element.figure << "</text>";
    }
    if (reach != use.triggers.end()) {
        svg << "<text class=\"range\" y=\"18" << beside << "\">"
            << plural(reach->squeezes(), "squeeze", "squeezes") << "</text>";
    }
    svg << "</g>";
}

// The shape a stick traced against the full circle: how far it went in
// each sector of it.
void draw_reach(std::ostream &svg, const StickReach &reach, const Stick &stick)
{
    svg << "<polygon class=\"reach\" points=\"";
    char point[32];
    // One corner per sector, at the middle of its angle, hence k + 0.5. A reach of 50 lies 13
    // units from the centre. In SVG y grows downwards, as it does on SDL's sticks, so the sine
    // needs no change of sign.
    for (int k = 0; k < StickReach::sectors; ++k) {
        const double angle = (k + 0.5) * 2 * std::numbers::pi / StickReach::sectors;
        const double radius =
            reach.sector_reach[static_cast<std::size_t>(k)] * stick_radius / 100.0;
        std::snprintf(point, sizeof point, "%s%.1f,%.1f", k ? " " : "",
                      stick.x + radius * std::cos(angle), stick.y + radius * std::sin(angle));
        svg << point;
    }
    svg << "\"/>";
}

// The path a stick took over the recording, and where it rested at the
// start: a point for each change that moves it on the drawing.
void draw_path(std::ostream &svg, const DeviceUse &use, const StickPath &path, const Stick &stick)
{
    // Both results are followed without a test, so a path may exist only for a stick with both
    // axes bound.
    const SDL_GamepadBinding &x_binding = *element_binding(use.bindings, stick.x_axis);
    const SDL_GamepadBinding &y_binding = *element_binding(use.bindings, stick.y_axis);
    // Scales an axis value to whole drawing units: 16384 gives 16384 * 26 / 32768 = 13, which puts
    // x at 123 for the left stick. The multiplication has to come first, as the division drops
    // fractions.
    const auto point = [&](const StickPath::Point &at) {
        return std::to_string(stick.x +
                              gamepad_axis_value(x_binding, at.x) * stick_radius / 32768) +
               "," +
               std::to_string(stick.y + gamepad_axis_value(y_binding, at.y) * stick_radius / 32768);
    };
    const std::string rest = point(path.start);
    std::string points = rest;
    std::string last = rest;
    for (const StickPath::Point &at : path.points) {
        const std::string next = point(at);
        // Compares with the last point written, not the last one recorded. One unit is about 1260
        // axis steps, so small changes fall on the same spot and are dropped, which keeps the line
        // short.
        if (next != last) {
            points += " " + next;
            last = next;
        }
    }
    svg << "<polyline class=\"path\" points=\"" << points << "\"/>";
    // The polyline takes the point as "x,y", while the circle wants the two numbers apart.
    const std::size_t comma = rest.find(',');
    svg << "<circle class=\"rest\" cx=\"" << rest.substr(0, comma) << "\" cy=\""
        << rest.substr(comma + 1) << "\" r=\"2.5\"/>";
}

// A stick: the circle it moves in, the shape it reached, the path it took
// over the recording, and where it rested at the start.
void draw_stick(std::ostream &svg, const ControlStates &states, const Stick &stick)
{
    // The group stands for both axes: it starts as the x axis and takes on the story of the y
    // axis, and its state if worse. The figure stays that of x, so `y` is kept for its own range
    // further down.
    Element element = states.axis(stick.x_axis);
    const Element y = states.axis(stick.y_axis);
    element.take(y.state);
    element.tell(y.story);
    const DeviceUse &use = states.use;
    const auto reach = std::find_if(use.sticks.begin(), use.sticks.end(),
                                    [&](const auto &each) { return each.x_axis == stick.x_axis; });
    if (reach != use.sticks.end()) {
        element.tell(reach_text(*reach));
    }
    const std::string name = std::string(SDL_GetGamepadStringForAxis(stick.x_axis)) + "+" +
                             SDL_GetGamepadStringForAxis(stick.y_axis);
    open_element(svg, element, name);
    svg << "<circle class=\"shape area\" cx=\"" << stick.x << "\" cy=\"" << stick.y << "\" r=\""
        << stick_radius << "\"/><text class=\"name\" x=\"" << stick.x << "\" y=\""
        << stick.y - stick_radius - 3 << "\">" << stick.name << "</text>";
    // The traced shape goes over the circle and the path over the shape, so the order of these
    // blocks matters.
    if (reach != use.sticks.end()) {
        draw_reach(svg, *reach, stick);
    }
    const auto path = std::find_if(use.stick_paths.begin(), use.stick_paths.end(),
                                   [&](const auto &each) { return each.x_axis == stick.x_axis; });
    if (path != use.stick_paths.end()) {
        draw_path(svg, use, *path, stick);
    }
    // The ranges beside the stick, on the side where the pad has room.
    const bool left = stick.x < 200;
    // The left stick, centred on 110, gets its ranges ending at 81; the right one, on 250, has
    // them starting at 279.
    const int figure_x = left ? stick.x - stick_radius - 3 : stick.x + stick_radius + 3;
    const char *anchor = left ? "end" : "start";
    if (!element.figure.empty()) {
        svg << "<text class=\"range\" x=\"" << figure_x << "\" y=\"" << stick.y - 2
            << "\" text-anchor=\"" << anchor << "\">x " << element.figure << "</text>";
    }
    if (!y.figure.empty()) {
        svg << "<text class=\"range\" x=\"" << figure_x << "\" y=\"" << stick.y + 7
            << "\" text-anchor=\"" << anchor << "\">y " << y.figure << "</text>";
    }
    svg << "</g>";
}

std::string gamepad(const ControlStates &states)
{
    std::ostringstream svg;
    svg << "<svg class=\"gamepad\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 245\" "
           "text-anchor=\"middle\" role=\"img\"><path class=\"body\" d=\"M80,40 H320 C365,40 "
           "385,70 392,120 L398,200 "
           "C400,235 365,245 345,220 L310,190 H90 L55,220 C35,245 0,235 2,200 L8,120 C15,70 "
           "35,40 80,40 Z\"/>";
    draw_trigger(svg, states, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 60);
    draw_trigger(svg, states, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 260);
    // Sticks are written before buttons, so a button ends up on top wherever the two meet.
    for (const Stick &stick : sticks) {
        draw_stick(svg, states, stick);
    }
    for (const Spot &spot : spots) {
        draw_button(svg, states, spot);
    }
    svg << "</svg>";
    return svg.str();
}

// The raw controls of an unmapped device, one cell each: every one used or
// named by a finding, and the first few never touched of each kind.
std::string raw_grid(const ControlStates &states)
{
    const Device &device = states.use.device;
    std::ostringstream grid;
    grid << "<ul class=\"controls\">";
    std::size_t left_out = 0;
    // Writes the cells of one kind. The idle count starts over with each call, while `left_out`
    // adds up over the kinds for the closing note.
    const auto cells = [&](Control control, auto element_of) {
        int idle = 0;
        for (int i = 0; i < device.controls(control).count; ++i) {
            const Element element = element_of(i);
            // The idle count rises only for untouched controls, as && skips its right side
            // otherwise. With a limit of 3, idle counts 0, 1 and 2 are drawn and the fourth such
            // control is left out; a used or flagged control is drawn at any count.
            if (element.state == ControlState::untouched && idle++ >= idle_controls_drawn) {
                ++left_out;
                continue;
            }
            const std::string name = control_name(control, i);
            grid << "<li class=\"control " << state_name(element.state) << "\" data-control=\""
                 << name << "\" data-state=\"" << state_name(element.state) << "\"><b>" << name
                 << "</b> " << html_escaped(element.detail) << "</li>";
        }
    };
    cells(Control::button, [&](int b) { return states.raw_button(b); });
    cells(Control::axis, [&](int a) { return states.raw_axis(a); });
    cells(Control::hat, [&](int h) { return states.raw_hat(h); });
    if (left_out) {
        grid << "<li class=\"left-out\">Not shown: " << plural(left_out, "control", "controls")
             << " never touched, past the first " << idle_controls_drawn << " of each kind</li>";
    }
    grid << "</ul>";
    return grid.str();
}

} // namespace

// `device` is used as an index without a check, so it must lie inside `analysis.devices`.
// ControlStates keeps references to the arguments, and here it ends with the call.
std::string device_picture(const Analysis &analysis, const FlaggedControls &flags,
                           std::size_t device)
{
    const ControlStates states(analysis, flags, device);
    return analysis.devices[device].device.mapped ? gamepad(states) : raw_grid(states);
}

// The class names repeat those of state_name, so the two must change together. The entry for
// nowhere is added only when the device lists bindings to nothing, and absent has no entry.
std::string picture_legend(const DeviceUse &device)
{
    return std::string("<ul class=\"legend\"><li class=\"used\">used (presses, range)</li>"
                       "<li class=\"untouched\">never touched</li><li class=\"worn\">worn: "
                       "short of its travel, opposite directions at once, or pressed by no "
                       "finger</li><li "
                       "class=\"held\">held at both snapshots, never released</li><li "
                       "class=\"drifting\">drifting: off centre throughout</li><li "
                       "class=\"noisy\">noisy: changing on its own at rest</li>") +
           (device.bound_to_nothing.empty()
                ? ""
                : "<li class=\"nowhere\">points nowhere: mapped to a control the device does "
                  "not have</li>") +
           "</ul>";
}

} // namespace input_report

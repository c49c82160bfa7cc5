/*
 * Draws one device's controls over the recording as an SVG string. The constructor settles the
 * time range, the stretch in which input is known and the markers. svg() then has axis(), button()
 * and hat() write their rows into a shared stream, each moving `y` down by its own height; walk()
 * hands them a control's events as stretches of constant value, and x() turns time into a
 * position. Only when the rows have fixed the total height can the opening tag be written,
 * followed by the time axis, the rows and the markers. The object is good for one drawing, since
 * rows and `y` only grow.
 */
#include "timeline.h"
#include "analysis/axis_rest.h"
#include "control_states.h"
#include "html_text.h"
#include "text.h"

#include "plural.h"

#include <SDL3/SDL_joystick.h>

#include <algorithm>
#include <sstream>

namespace input_report {
namespace {

// Coordinates are whole units of the SVG's view box, which the page scales
// to its width: integer arithmetic writes the same page on every platform.
constexpr int label_width = 190;
constexpr int plot_width = 800;
constexpr int scale_width = 60;
constexpr int axis_height = 44;
constexpr int button_height = 14;
constexpr int hat_level_height = 11;
constexpr int hat_levels = 9; // centred and the eight directions
// Nine levels of 11 units, with 3 to spare above and below: 105.
constexpr int hat_height = hat_level_height * hat_levels + 6;
constexpr int line_height = 14; // of a line of text: a marker's label, a row's name
constexpr int time_axis_height = 24;
// Between a tall row and the next, so that their scales do not meet.
constexpr int row_gap = 8;

// The marker's place in Timeline's list decides the line its label stands on. `kind` goes into the
// page as a CSS class, so a new kind needs a rule in the style sheet of html_page.cpp.
struct Marker {
    std::uint32_t ms;
    const char *kind; // "limit", "gone", "late" or "dropout"
    std::string text;
    std::optional<std::uint32_t> until = std::nullopt; // the end of the span it marks
};

// The hat's positions from the bottom of its row up: centred, then
// clockwise from up-left to up.
constexpr int hat_order[hat_levels] = {SDL_HAT_CENTERED, SDL_HAT_LEFTUP,  SDL_HAT_LEFT,
                                       SDL_HAT_LEFTDOWN, SDL_HAT_DOWN,    SDL_HAT_RIGHTDOWN,
                                       SDL_HAT_RIGHT,    SDL_HAT_RIGHTUP, SDL_HAT_UP};

// The level is the place in `hat_order`: centred is 0, left is 2, up is 8. A value not in the
// table, such as one with opposite directions, shares level 0 with centred, so hat() marks those
// separately.
int hat_level(int value)
{
    const auto *found = std::find(std::begin(hat_order), std::end(hat_order), value);
    return found == std::end(hat_order) ? 0 : static_cast<int>(found - std::begin(hat_order));
}

// The distance between ticks: 1, 2 or 5 times a power of ten, at most ten
// ticks over the window.
std::uint32_t tick_step(std::uint32_t span)
{
    // Tries 1, 2, 5, 10, 20, 50 and so on until the span holds at most ten whole steps, not
    // counting the tick at 0: for 3000 ms, 200 gives 15 and 500 gives 6, so the step is 500. The
    // largest 32-bit span stops at 500000000, before the product could overflow.
    for (std::uint32_t power = 1;; power *= 10) {
        for (std::uint32_t factor : {1U, 2U, 5U}) {
            if (span / (factor * power) <= 10) {
                return factor * power;
            }
        }
    }
}

// "250 ms", "1.5 s", "10 s".
std::string tick_label(std::uint32_t ms, std::uint32_t step, std::uint32_t span)
{
    // The unit follows from the span, not from `ms`, so that all labels of one axis agree.
    if (span < 1000) {
        return std::to_string(ms) + " ms";
    }
    std::string seconds = std::to_string(ms / 1000);
    // One decimal is enough: from a span of 1000 ms on, tick_step returns no less than 100. With a
    // step of 500, 1500 ms reads `1.5 s`.
    if (step % 1000) {
        seconds += "." + std::to_string(ms % 1000 / 100);
    }
    return seconds + " s";
}

class Timeline {
  public:
    // Members are initialised in the order they are declared, and `from_start` reads `use`, so
    // `use` must stay declared before it. The span is at least 1 because x() divides by it.
    Timeline(const Report &report, const Analysis &analysis, std::size_t device)
        : use(analysis.devices[device]), span(std::max<std::uint32_t>(report.duration_ms, 1)),
          from_start(use.listed_at_start())
    {
        // An event later than the window widens the span; otherwise x() would press it against the
        // right edge.
        for (const Event *event : use.events) {
            span = std::max(span, event->elapsed_ms);
        }
        input_end = analysis.event_limit_ms.value_or(span);
        if (analysis.event_limit_ms) {
            markers.push_back({*analysis.event_limit_ms, "limit",
                               "event limit reached at " +
                                   std::to_string(*analysis.event_limit_ms) +
                                   " ms: nothing recorded after it"});
        }
        for (const Dropout &silence : use.dropouts) {
            markers.push_back({silence.from_ms, "dropout",
                               "sent nothing for " + duration(silence.until_ms - silence.from_ms) +
                                   " while moving: a dropout",
                               silence.until_ms});
        }
        // Being seen at the start only proves that the device went away if there is an end
        // snapshot to miss it from.
        const bool gone = (use.presence == Presence::start_only && report.end_snapshot) ||
                          use.presence == Presence::events_only;
        if (gone) {
            // Nothing says when it went beyond its last input.
            const std::uint32_t last = use.events.empty() ? 0 : use.events.back()->elapsed_ms;
            // The earlier of the event limit and the last input ends the curves, so no value is
            // drawn as held after the device went. Without events both the marker and the end are
            // at 0.
            input_end = std::min(input_end, last);
            markers.push_back(
                {last, "gone",
                 use.events.empty()
                     ? std::string("went away during the recording; it sent no "
                                   "input, so when is unknown")
                     : "last input at " + std::to_string(last) + " ms, then the device went away"});
        }
        if (!from_start && !use.events.empty()) {
            begin = use.events.front()->elapsed_ms;
            markers.push_back({begin, "late",
                               "first input at " + std::to_string(begin) +
                                   " ms: connected during the recording"});
        }
        // Reserves a line above the rows for each marker's label: three markers give 3 * 14 + 4 =
        // 46. This has to follow the last push_back.
        y = static_cast<int>(markers.size()) * line_height + 4;
        rows_top = y;
    }

    std::string svg()
    {
        // Every control that changed, and the first few that did not.
        std::size_t left_out = 0;
        const auto rows_of = [&](Control control, auto draw) {
            int idle = 0;
            for (int i = 0; i < use.device.controls(control).count; ++i) {
                // `idle++` runs only for a control without changes, because `||` stops at the
                // first true side. Controls that changed thus use up none of the allowance, which
                // starts anew for each kind.
                if (!changes_of(use, control, i).empty() || idle++ < idle_controls_drawn) {
                    draw(i);
                } else {
                    ++left_out;
                }
            }
        };
        rows_of(Control::axis, [this](int a) { axis(a); });
        rows_of(Control::button, [this](int b) { button(b); });
        rows_of(Control::hat, [this](int h) { hat(h); });
        if (left_out) {
            rows << "<text class=\"left-out\" x=\"4\" y=\"" << y + line_height - 3 << "\">"
                 << "Not drawn: " << plural(left_out, "control", "controls")
                 << " that never changed, past the first " << idle_controls_drawn
                 << " of each kind</text>";
            y += line_height + row_gap;
        }
        const int rows_bottom = y;
        std::ostringstream svg;
        svg << "<svg class=\"timeline\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 "
            << label_width + plot_width + scale_width << " " << rows_bottom + time_axis_height
            << "\">";
        // SVG paints in document order: the grid lies under the rows, and the markers come last,
        // on top of both.
        time_axis(svg, rows_bottom);
        svg << rows.str();
        for (std::size_t m = 0; m < markers.size(); ++m) {
            const Marker &marker = markers[m];
            const int line_y = static_cast<int>(m) * line_height;
            // A label that would run past the plot's end is set to the left of its line.
            const bool left = x(marker.ms) > label_width + plot_width / 2;
            svg << "<g class=\"marker " << marker.kind << "\">";
            if (marker.until) {
                // At least 1 unit wide, as a short dropout in a long window can start and end at
                // the same x.
                svg << "<rect x=\"" << x(marker.ms) << "\" y=\"" << line_y + 2 << "\" width=\""
                    << std::max(1, x(*marker.until) - x(marker.ms)) << "\" height=\""
                    << rows_bottom - line_y - 2 << "\"/>";
            } else {
                svg << "<line x1=\"" << x(marker.ms) << "\" x2=\"" << x(marker.ms) << "\" y1=\""
                    << line_y + 2 << "\" y2=\"" << rows_bottom << "\"/>";
            }
            svg << "<text x=\"" << x(marker.ms) + (left ? -3 : 3) << "\" y=\"" << line_y + 11
                << "\" text-anchor=\"" << (left ? "end" : "start") << "\">"
                << html_quoted(marker.text) << "</text></g>";
        }
        svg << "</svg>";
        return svg.str();
    }

  private:
    int x(std::uint32_t ms) const
    {
        // With a span of 10000, 2500 ms lands at 190 + 200 = 390. The product is made in 64 bits
        // because 32 would overflow from about 5.4 million ms, an hour and a half, on. Times past
        // the span are held at the right edge.
        return label_width +
               static_cast<int>(static_cast<std::uint64_t>(std::min(ms, span)) * plot_width / span);
    }

    void time_axis(std::ostream &svg, int rows_bottom) const
    {
        const std::uint32_t step = tick_step(span);
        svg << "<g class=\"grid\">";
        // Counts in 64 bits: near the top of the 32-bit range, adding the step would wrap round
        // and the loop would not end.
        for (std::uint64_t ms = 0; ms <= span; ms += step) {
            const int at = x(static_cast<std::uint32_t>(ms));
            svg << "<line x1=\"" << at << "\" x2=\"" << at << "\" y1=\"" << rows_top << "\" y2=\""
                << rows_bottom + 4 << "\"/>";
        }
        svg << "</g><g class=\"time\"><line x1=\"" << x(0) << "\" x2=\"" << x(span) << "\" y1=\""
            << rows_bottom << "\" y2=\"" << rows_bottom << "\"/>";
        for (std::uint64_t ms = 0; ms <= span; ms += step) {
            const auto at = static_cast<std::uint32_t>(ms);
            svg << "<text x=\"" << x(at) << "\" y=\"" << rows_bottom + 16 << "\">"
                << tick_label(at, step, span) << "</text>";
        }
        svg << "</g>";
    }

    // The control's name at the left of its row; a tall row takes the
    // gamepad elements on a line of their own.
    void label(Control control, int index, int height)
    {
        // Splits at the first ` (`: the part in brackets goes on a second line if the row is at
        // least 28 units high, as axis and hat rows are and button rows are not. Splitting comes
        // before escaping, so no entity is cut in two.
        const std::string text = control_label(use, control, index);
        const std::size_t elements = text.find(" (");
        if (height < 2 * line_height || elements == std::string::npos) {
            rows << "<text class=\"label\" x=\"4\" y=\"" << y + height / 2 + 4 << "\">"
                 << html_escaped(text) << "</text>";
            return;
        }
        rows << "<text class=\"label\" x=\"4\" y=\"" << y + height / 2 - 2 << "\">"
             << html_escaped(text.substr(0, elements)) << "<tspan x=\"4\" dy=\"" << line_height - 1
             << "\">" << html_escaped(text.substr(elements + 1)) << "</tspan></text>";
    }

    void scale(int at_y, const std::string &text)
    {
        rows << "<text class=\"scale\" x=\"" << label_width + plot_width + 4 << "\" y=\""
             << at_y + 3 << "\">" << text << "</text>";
    }

    // The value at the start, then every event of the control in order,
    // over the time the device's input is known.
    template <typename Draw> void walk(Control control, int index, Draw draw) const
    {
        // Starting at 0, with a press at 400, a release at 900 and input known until 5000, a
        // button gives the stretches 0 to 400 up, 400 to 900 down and 900 to 5000 up. changes_of
        // must return its places in time order, since the loop stops at the first event past
        // `input_end`.
        const std::vector<int> &start = use.device.controls(control).values;
        std::uint32_t at = begin;
        std::optional<int> value;
        if (from_start && index < static_cast<int>(start.size())) {
            value = start[static_cast<std::size_t>(index)];
        }
        for (const std::size_t e : changes_of(use, control, index)) {
            const Event *event = use.events[e];
            if (event->elapsed_ms > input_end) {
                break;
            }
            // Without a start value nothing is drawn before the control's first event, as its
            // state until then is unknown.
            if (value) {
                draw(at, event->elapsed_ms, *value);
            }
            at = event->elapsed_ms;
            value = event->value;
        }
        if (value) {
            draw(at, input_end, *value);
        }
    }

    void axis(int index)
    {
        label(Control::axis, index, axis_height);
        // May be null for an axis without a binding; is_trigger has to be false then, since its
        // branch dereferences the pointer.
        const SDL_GamepadBinding *binding = axis_binding(use.bindings, index);
        rows << "<rect class=\"row\" x=\"" << x(0) << "\" y=\"" << y << "\" width=\"" << plot_width
             << "\" height=\"" << axis_height << "\"/>";
        const int top = y + 3;
        const int bottom = y + axis_height - 3;
        if (is_trigger(binding)) {
            // A trigger is drawn up from its rest, the low end of its input;
            // each level follows the one before, as a squeeze goes on.
            bool squeezed = false;
            // Carries `squeezed` from one call to the next, so it must be called in time order, as
            // walk() does. The pull is first scaled to 32767 to compare it with the threshold,
            // then to the 38 units of height.
            const auto level = [&](int value) {
                const bool before = squeezed;
                squeezed = squeezed_pull(*binding, value, before, 32767) > trigger_threshold;
                return bottom - squeezed_pull(*binding, value, before, bottom - top);
            };
            scale(top + 3, "full");
            scale(bottom, "rest");
            rows << "<polygon class=\"trigger\" points=\"";
            // The polygon starts and ends on the rest line, so the fill lies between the curve and
            // rest. If walk() finds no stretch, it stays without points.
            std::optional<std::uint32_t> first;
            std::uint32_t last = 0;
            walk(Control::axis, index, [&](std::uint32_t from, std::uint32_t to, int value) {
                if (!first) {
                    first = from;
                    rows << x(from) << "," << bottom << " ";
                }
                rows << x(from) << "," << level(value) << " " << x(to) << "," << level(value)
                     << " ";
                last = to;
            });
            if (first) {
                rows << x(last) << "," << bottom;
            }
            rows << "\"/>";
        } else {
            const int middle = y + axis_height / 2;
            rows << "<line class=\"centre\" x1=\"" << x(0) << "\" x2=\"" << x(span) << "\" y1=\""
                 << middle << "\" y2=\"" << middle << "\"/>";
            scale(top + 3, "32767");
            scale(middle, "0");
            scale(bottom, "-32768");
            // Whole-number scaling to 19 units each way: -32768 lands on `bottom`, 19 below the
            // middle, while 32767 rounds to 18 above it.
            const auto level = [&](int value) {
                return middle - (value * (axis_height / 2 - 3)) / 32768;
            };
            rows << "<polyline class=\"axis\" points=\"";
            // Two points at one height for each stretch make a staircase: the value holds until
            // the next event, then jumps.
            walk(Control::axis, index, [&](std::uint32_t from, std::uint32_t to, int value) {
                rows << x(from) << "," << level(value) << " " << x(to) << "," << level(value)
                     << " ";
            });
            rows << "\"/>";
        }
        y += axis_height + row_gap;
    }

    void button(int index)
    {
        label(Control::button, index, button_height);
        rows << "<line class=\"centre\" x1=\"" << x(0) << "\" x2=\"" << x(span) << "\" y1=\""
             << y + button_height - 1 << "\" y2=\"" << y + button_height - 1 << "\"/>";
        walk(Control::button, index, [&](std::uint32_t from, std::uint32_t to, int down) {
            if (down) {
                // At least 1 unit wide, so that a press too short for the scale still shows.
                rows << "<rect class=\"pressed\" x=\"" << x(from) << "\" y=\"" << y + 2
                     << "\" width=\"" << std::max(1, x(to) - x(from)) << "\" height=\""
                     << button_height - 4 << "\"/>";
            }
        });
        y += button_height;
    }

    void hat(int index)
    {
        label(Control::hat, index, hat_height);
        rows << "<rect class=\"row\" x=\"" << x(0) << "\" y=\"" << y << "\" width=\"" << plot_width
             << "\" height=\"" << hat_height << "\"/>";
        // Centred lies 97 units below the row's top and up lies 9 below it; each step between them
        // is 11.
        const auto level = [&](int value) {
            return y + hat_height - 3 - hat_level(value) * hat_level_height - hat_level_height / 2;
        };
        rows << "<g class=\"legend\">";
        for (int position : hat_order) {
            scale(level(position), hat_position(position));
        }
        rows << "</g><polyline class=\"hat\" points=\"";
        walk(Control::hat, index, [&](std::uint32_t from, std::uint32_t to, int value) {
            rows << x(from) << "," << level(value) << " " << x(to) << "," << level(value) << " ";
        });
        rows << "\"/>";
        // A position with opposite directions has no level of its own: the
        // whole row is marked while the hat holds one.
        walk(Control::hat, index, [&](std::uint32_t from, std::uint32_t to, int value) {
            if (opposite_directions(value)) {
                rows << "<rect class=\"opposite\" x=\"" << x(from) << "\" y=\"" << y
                     << "\" width=\"" << std::max(2, x(to) - x(from)) << "\" height=\""
                     << hat_height << "\"><title>" << hat_position(value) << "</title></rect>";
            }
        });
        y += hat_height + row_gap;
    }

    const DeviceUse &use;
    std::uint32_t span;      // the window, or the last event when that came later
    bool from_start;         // the start snapshot gives its controls' values
    std::uint32_t begin = 0; // where its input becomes known
    std::uint32_t input_end = 0;
    std::vector<Marker> markers;
    // Rows are collected here because the view box, written before them, needs their total height.
    std::ostringstream rows;
    int rows_top = 0;
    int y = 0;
};

} // namespace

std::string timeline_svg(const Report &report, const Analysis &analysis, std::size_t device)
{
    return Timeline(report, analysis, device).svg();
}

} // namespace input_report

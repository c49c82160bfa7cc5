// The HTML page: the summary and findings, and per device a timeline over
// the window in inline SVG. No scripts and no outside resources, so the page
// can be attached to a support ticket and opened anywhere.

#include "html_page.h"
#include "summary.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace input_report {
namespace {

// Sizes are in SVG units. The label column, the plot and a margin of 10 make each drawing 900
// wide.
constexpr int label_width = 170;
constexpr int plot_width = 720;
constexpr int axis_height = 44;
constexpr int button_height = 14;
constexpr int hat_height = 28;

// Markup characters quoted.
std::string quoted(const std::string &text)
{
    std::string html;
    for (char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        default:
            html += c;
        }
    }
    return html;
}

// A text from the report, safe in the page: control characters shown as in
// the summary, and markup quoted.
std::string escaped(const std::string &text)
{
    return quoted(visible(text));
}

// Rows are appended to `rows` while `y` holds the top of the next one. Since svg() adds to both,
// call it once per object. The device is held by reference and must outlive the timeline.
class Timeline {
  public:
    // Nothing is drawn after `input_ends_ms`, where the event limit cut the
    // recording's input off.
    Timeline(const DeviceUse &use, std::uint32_t duration_ms,
             std::optional<std::uint32_t> input_ends_ms)
        : use(use), duration(duration_ms), input_end(input_ends_ms.value_or(duration_ms))
    {
    }

    std::string svg()
    {
        const Device &device = use.device;
        for (int a = 0; a < device.axes; ++a) {
            axis(a);
        }
        for (int b = 0; b < device.buttons; ++b) {
            button(b);
        }
        for (int h = 0; h < device.hats; ++h) {
            hat(h);
        }
        // The limit line comes after the rows because it spans them all, and only now is `y` their
        // full height.
        if (input_end < duration) {
            rows << "<line class=\"limit\" x1=\"" << x(input_end) << "\" x2=\"" << x(input_end)
                 << "\" y1=\"0\" y2=\"" << y << "\"/><text class=\"limit\" x=\"" << x(input_end) + 3
                 << "\" y=\"" << y + 14 << "\">event limit reached at " << input_end
                 << " ms: no input recorded after it</text>";
        }
        // The opening tag needs the final height, so the rows are gathered first and inserted
        // here. The extra 20 units hold the time scale.
        std::ostringstream svg;
        svg << "<svg class=\"timeline\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
            << label_width + plot_width + 10 << "\" height=\"" << y + 20 << "\">" << rows.str()
            << "<text x=\"" << label_width << "\" y=\"" << y + 14
            << "\" class=\"scale\">0 ms</text><text x=\"" << label_width + plot_width << "\" y=\""
            << y + 14 << "\" class=\"scale\" text-anchor=\"end\">" << duration
            << " ms</text></svg>";
        return svg.str();
    }

  private:
    double x(std::uint32_t ms) const
    {
        // Time maps linearly onto the plot: in a 1000 ms recording, 250 ms lies at 170 + 720 *
        // 0.25 = 350. A duration of 0 puts everything at the left edge instead of dividing by
        // zero.
        return label_width + plot_width * (duration ? static_cast<double>(ms) / duration : 0.0);
    }

    void label(Control control, int index, int height)
    {
        rows << "<text x=\"4\" y=\"" << y + height / 2 + 4 << "\">"
             << escaped(control_label(use, control, index)) << "</text>";
    }

    // The start value, then every event of the control in order.
    template <typename Draw> void walk(Control control, int index, int start, Draw draw)
    {
        std::uint32_t at = 0;
        int value = start;
        for (const Event *event : use.events) {
            if (event->control == control && static_cast<int>(event->index) == index) {
                draw(at, event->elapsed_ms, value);
                at = event->elapsed_ms;
                value = event->value;
            }
        }
        draw(at, input_end, value);
    }

    void axis(int index)
    {
        label(Control::axis, index, axis_height);
        const int middle = y + axis_height / 2;
        rows << "<line class=\"centre\" x1=\"" << x(0) << "\" x2=\"" << x(duration) << "\" y1=\""
             << middle << "\" y2=\"" << middle << "\"/><polyline class=\"axis\" points=\"";
        // Half the row less a margin of 3 leaves 19 units each way. Since SVG's y grows downwards,
        // positive values are subtracted: 32767 is drawn 18 above the middle after integer
        // division, and -32768 is drawn 19 below.
        const auto level = [&](int value) {
            return middle - (value * (axis_height / 2 - 3)) / 32768;
        };
        walk(Control::axis, index, at_start(use.device.axis_values, index),
             [&](std::uint32_t from, std::uint32_t to, int value) {
                 // Two points at the same height for each stretch make the line a staircase: it
                 // jumps at an event instead of sloping towards it.
                 rows << x(from) << "," << level(value) << " " << x(to) << "," << level(value)
                      << " ";
             });
        rows << "\"/>";
        y += axis_height;
    }

    void button(int index)
    {
        label(Control::button, index, button_height);
        walk(Control::button, index, at_start(use.device.button_values, index),
             [&](std::uint32_t from, std::uint32_t to, int down) {
                 // Only held stretches are drawn. The minimum width keeps a short tap visible: 1
                 // ms of a 10000 ms recording would be 0.072 units wide.
                 if (down) {
                     rows << "<rect class=\"held\" x=\"" << x(from) << "\" y=\"" << y + 2
                          << "\" width=\"" << std::max(1.0, x(to) - x(from)) << "\" height=\""
                          << button_height - 4 << "\"/>";
                 }
             });
        // The row's drawing reads `y`, so it moves on only once the walk is done.
        y += button_height;
    }

    void hat(int index)
    {
        label(Control::hat, index, hat_height);
        rows << "<polyline class=\"hat\" points=\"";
        walk(Control::hat, index, at_start(use.device.hat_values, index),
             [&](std::uint32_t from, std::uint32_t to, int value) {
                 // The eight levels share 22 units: up, at 8, lies at y + 3, up-right, at 7, at y
                 // + 6 after integer division, and centred at y + 25.
                 const int level = y + hat_height - 3 - hat_level(value) * (hat_height - 6) / 8;
                 rows << x(from) << "," << level << " " << x(to) << "," << level << " ";
             });
        rows << "\"/>";
        y += hat_height;
    }

    // Up highest, then clockwise down to up-left; centred at the bottom.
    static int hat_level(int value)
    {
        // The values are SDL's hat bits: 1 up, 2 right, 4 down and 8 left, added for diagonals, so
        // 0x03 is up and right. Combinations not named here are drawn as centred.
        switch (value) {
        case 0x01:
            return 8;
        case 0x03:
            return 7;
        case 0x02:
            return 6;
        case 0x06:
            return 5;
        case 0x04:
            return 4;
        case 0x0C:
            return 3;
        case 0x08:
            return 2;
        case 0x09:
            return 1;
        default:
            return 0;
        }
    }

    static int at_start(const std::vector<int> &values, int index)
    {
        // A control with no recorded start value begins at 0, which reads as centred or released.
        return index < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(index)]
                                                       : 0;
    }

    const DeviceUse &use;
    std::uint32_t duration;
    std::uint32_t input_end;
    std::ostringstream rows;
    int y = 0;
};

} // namespace

// The summary is written to a string first because its text must be quoted before it goes into the
// page. Devices are numbered from 1 in the order of the analysis, for both headings and section
// ids.
void write_html(std::ostream &out, const Reading &reading, const Analysis &analysis)
{
    std::ostringstream summary;
    write_summary(summary, reading, analysis);
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<title>Controller input report</title><style>"
           "body{font-family:sans-serif;margin:2em;color:#222}"
           "pre{background:#f4f4f4;padding:1em;overflow-x:auto}"
           "svg text{font:11px sans-serif;fill:#333}"
           ".centre{stroke:#ccc}.axis{fill:none;stroke:#1f6fb2;stroke-width:1.5}"
           ".held{fill:#d9822b}.hat{fill:none;stroke:#2b9d4a;stroke-width:1.5}"
           ".findings li{margin:.3em 0}.limit{stroke:#c0392b;fill:#c0392b}"
           "</style></head><body>\n<h1>Controller input report</h1>\n<p class=\"verdict\">"
        << escaped(verdict_line(reading)) << "</p>\n<h2>Findings</h2>\n<ul class=\"findings\">";
    if (analysis.findings.empty()) {
        out << "<li>none</li>";
    }
    for (const Finding &finding : analysis.findings) {
        out << "<li>" << escaped(finding.message) << "</li>";
    }
    out << "</ul>\n";
    int number = 0;
    for (const DeviceUse &use : analysis.devices) {
        ++number;
        out << "<section class=\"device\" id=\"device-" << number << "\"><h2>Device " << number
            << ": "
            << escaped(use.presence == Presence::events_only
                           ? "instance " + std::to_string(use.device.instance)
                           : use.device.name)
            << "</h2>\n"
            << Timeline(use, reading.report.duration_ms, analysis.event_limit_ms).svg()
            << "</section>\n";
    }
    // The summary has made its texts visible already.
    out << "<h2>Summary</h2>\n<pre>" << quoted(summary.str()) << "</pre>\n</body></html>\n";
}

} // namespace input_report

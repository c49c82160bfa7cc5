/*
 * Writes the plain-text summary of a report that has already been read and analysed.
 * write_summary() prints the verdict and the recording window, then a block per device, then the
 * findings. The helpers above it build comma-separated lists and return an empty string when there
 * is nothing to list, which the caller uses to leave a whole line out. Nothing is computed about
 * the input here beyond those lists: uses, ranges and gaps come from the Analysis.
 */
#include "summary.h"

#include <cstdio>

namespace input_report {
namespace {

// Pads to four digits, so 0x45e prints as "0x045e". The buffer holds up to five digits and the
// terminator; snprintf() cuts anything longer.
std::string hex4(std::uint32_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

// Only exactly 1 takes the singular, so zero reads "0 axes".
std::string plural(int count, const char *one, const char *many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Controls of one kind never touched during the window, as "button 2 (x),
// button 3 (y)".
std::string untouched(const DeviceUse &use, char kind, int count)
{
    // Walks the indices the device declares, 0 to count - 1, and keeps those with no entry in the
    // use map of that kind. A count of zero or less gives an empty list.
    std::string list;
    for (int i = 0; i < count; ++i) {
        const bool used = kind == 'b'   ? use.button_events.contains(i)
                          : kind == 'a' ? use.axes.contains(i)
                                        : use.hat_directions.contains(i);
        if (!used) {
            list += (list.empty() ? "" : ", ") + control_label(use, kind, i);
        }
    }
    return list;
}

// Raw controls that sent events but that the gamepad mapping leaves out.
std::string unmapped(const DeviceUse &use)
{
    std::string list;
    // `control` is the key looked up among the mapping's elements, such as "b3" or "a1"; `label`
    // is what the reader sees.
    const auto add = [&](const std::string &control, const std::string &label) {
        if (!use.elements.contains(control)) {
            list += (list.empty() ? "" : ", ") + label;
        }
    };
    for (const auto &[button, events] : use.button_events) {
        add("b" + std::to_string(button), "button " + std::to_string(button));
    }
    for (const auto &[axis, use_of_axis] : use.axes) {
        add("a" + std::to_string(axis), "axis " + std::to_string(axis));
    }
    for (const auto &[hat, bits] : use.hat_directions) {
        // Each direction of a hat is a separate key, so one may be mapped while another is not.
        // Bits of 6 on hat 0 are checked as "h0.2" and "h0.4".
        for (int bit = 0; bit < 4; ++bit) {
            if (bits & (1 << bit)) {
                add("h" + std::to_string(hat) + "." + std::to_string(1 << bit),
                    "hat " + std::to_string(hat) + " " + hat_directions(1 << bit));
            }
        }
    }
    return list;
}

} // namespace

std::string verdict_line(const Reading &reading)
{
    const std::string where = reading.line ? "line " + std::to_string(reading.line) + ": " : "";
    switch (reading.verdict) {
    case Verdict::valid:
        return "Report: valid and finished.";
    case Verdict::unfinished:
        return "Report: UNFINISHED, " + where + reading.problem + ".";
    case Verdict::unreadable:
        return "Report: UNREADABLE, " + reading.problem + ".";
    case Verdict::invalid:
        break;
    }
    return "Report: INVALID, " + where + reading.problem + ".";
}

void write_summary(std::ostream &out, const Reading &reading, const Analysis &analysis)
{
    const Report &report = reading.report;
    out << verdict_line(reading) << "\n";
    out << "Window: " << report.duration_ms << " ms";
    if (report.complete) {
        out << ", finished after " << report.elapsed_ms << " ms";
    }
    out << "; " << plural(static_cast<int>(report.events.size()), "event", "events") << ", "
        << report.dropped << " dropped.\n";
    // One path is enough to print the line; the other then shows as empty quotes.
    if (!report.config_path.empty() || !report.keybinds_path.empty()) {
        out << "Launcher: configuration \"" << report.config_path << "\", key bindings \""
            << report.keybinds_path << "\".\n";
    }

    int number = 0;
    for (const DeviceUse &use : analysis.devices) {
        const Device &device = use.device;
        out << "\nDevice " << ++number << ": " << device.name << "\n";
        out << "  instance " << device.instance << ", vendor " << hex4(device.vendor)
            << ", product " << hex4(device.product) << ", GUID " << device.guid << "\n";
        out << "  " << (device.mapped ? "gamepad mapping" : "no gamepad mapping") << "; "
            << plural(device.axes, "axis", "axes") << ", "
            << plural(device.buttons, "button", "buttons") << ", "
            << plural(device.hats, "hat", "hats") << "; "
            << (use.at_start && use.at_end ? "present at the start and the end"
                : use.at_start             ? "present at the start only"
                                           : "present at the end only")
            << "\n";
        if (use.events.empty()) {
            out << "  no input during the recording\n";
        } else {
            out << "  used:\n";
            for (const auto &[button, presses] : use.presses) {
                out << "    " << control_label(use, 'b', button) << ": "
                    << plural(presses, "press", "presses") << "\n";
            }
            for (const auto &[axis, range] : use.axes) {
                out << "    " << control_label(use, 'a', axis) << ": " << range.min << " to "
                    << range.max << "\n";
            }
            for (const auto &[hat, bits] : use.hat_directions) {
                out << "    " << control_label(use, 'h', hat) << ": " << hat_directions(bits)
                    << "\n";
            }
        }
        std::string never;
        // The kind letters are those untouched() and control_label() branch on, so each must stay
        // paired with its own count.
        for (const auto &[kind, count] :
             {std::pair{'b', device.buttons}, std::pair{'a', device.axes},
              std::pair{'h', device.hats}}) {
            const std::string list = untouched(use, kind, count);
            // The separator goes in only between two lists that both hold something. With every
            // button used and axis 2 idle, the text starts at the axis, with no stray "; ".
            never += (never.empty() || list.empty() ? "" : "; ") + list;
        }
        // A device without events has already been reported as having no input, so listing all its
        // controls would only repeat that.
        if (!never.empty() && !use.events.empty()) {
            out << "  never touched: " << never << "\n";
        }
        // Without a mapping every used control would count as left out, so the list is made for
        // mapped devices only.
        if (device.mapped) {
            const std::string list = unmapped(use);
            if (!list.empty()) {
                out << "  used but not in the gamepad mapping: " << list << "\n";
            }
        }
        // The median alone is tested, yet the minimum and maximum are dereferenced too: the
        // analysis must set all three together.
        if (use.gap_median) {
            out << "  time between events: min " << *use.gap_min << " ms, median "
                << *use.gap_median << " ms, max " << *use.gap_max << " ms";
            // Events sharing a millisecond can bring the median to 0, which must not be divided
            // by. A median of 8 ms gives about 125 updates a second.
            if (*use.gap_median > 0) {
                out << " (about " << 1000 / *use.gap_median << " updates a second)";
            }
            out << "\n";
        }
    }

    out << "\nFindings:\n";
    if (analysis.findings.empty()) {
        out << "  none\n";
    }
    for (const std::string &finding : analysis.findings) {
        out << "  - " << finding << "\n";
    }
}

} // namespace input_report

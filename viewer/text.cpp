/*
 * Words numbers, times and control counts for the viewer's output, leaving character escaping to
 * visible_text() and noun forms to plural().
 */
#include "text.h"
#include "plural.h"
#include "visible_text.h"

#include <cstdio>

namespace input_report {

std::string visible(const std::string &text)
{
    return visible_text(text);
}

std::string hex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

std::string duration(std::uint32_t ms)
{
    if (ms < 1000) {
        return std::to_string(ms) + " ms";
    }
    // Rounds to the nearest tenth in integers: 1449 ms gives 14 tenths, "1.4 s", and 1450 ms gives
    // "1.5 s".
    const std::uint32_t tenths = (ms + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

std::string counted(const Device &device, Control control)
{
    const int count = device.controls(control).count;
    const ControlKind &kind = control_kind(control);
    // A negative count is an SDL error, so it is worded rather than printed as a number.
    return count < 0 ? std::string("SDL could not count its ") + kind.plural
                     : plural(count, kind.name, kind.plural);
}

std::string counted_controls(const Device &device)
{
    std::string text;
    for (const ControlKind &kind : control_kinds) {
        text += (text.empty() ? "" : ", ") + counted(device, kind.control);
    }
    return text;
}

} // namespace input_report

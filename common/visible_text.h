// Text from a report, or a path a user typed, as a program prints it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Printed as they are, control characters could rewrite the reader's
// terminal. Shows each one (below 0x20, 0x7F, and U+0080 to U+009F in
// UTF-8) as an escape instead; the rest, UTF-8 included, stays as it is.
inline std::string visible_text(std::string_view text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
        char escape[8];
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", next);
            shown += escape;
            ++i;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

// Text from a report, or a path a user typed, as a program prints it.
#pragma once

#include "utf8_text.h"

#include <cstdio>
#include <string>
#include <string_view>

// Printed as they are, control characters could rewrite the reader's
// terminal. Shows each one (below 0x20, 0x7F, and U+0080 to U+009F) as an
// escape instead, and each byte that is not UTF-8 as U+FFFD, so what is
// printed is always valid UTF-8; the rest stays as it is.
inline std::string visible_text(std::string_view text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8_sequence_length(text, i);
        const auto next = length == 2 ? static_cast<unsigned char>(text[i + 1]) : 0U;
        char escape[8];
        if (length == 0) {
            shown += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else if (byte == 0xC2 && next <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", next);
            shown += escape;
        } else {
            shown.append(text, i, length);
        }
        i += length;
    }
    return shown;
}

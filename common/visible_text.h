// Text from a report, or a path a user typed, as a program prints it.
#pragma once

#include "utf8_text.h"

#include <cstdio>
#include <string>
#include <string_view>

// The code point of the UTF-8 sequence of `length` bytes at text[at], as
// utf8_sequence_length() measured it.
inline char32_t utf8_code_point(std::string_view text, std::size_t at, std::size_t length)
{
    constexpr unsigned lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t point = static_cast<unsigned char>(text[at]) & lead_bits[length];
    for (std::size_t k = 1; k < length; ++k) {
        point = (point << 6U) | (static_cast<unsigned char>(text[at + k]) & 0x3FU);
    }
    return point;
}

// Whether a character reorders the text around it: Unicode's Bidi_Control
// characters (PropList.txt), U+061C, U+200E, U+200F, U+202A to U+202E and
// U+2066 to U+2069. A name holding one could make a line, or a page, read
// as something else.
inline bool reorders_text(char32_t point)
{
    return point == 0x061C || point == 0x200E || point == 0x200F ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

// Printed as they are, control characters could rewrite the reader's
// terminal. Shows each one (below 0x20, 0x7F, U+0080 to U+009F, and those
// that reorder text) as an escape instead, and each byte that is not UTF-8
// as U+FFFD, so what is printed is always valid UTF-8; the rest stays as it
// is.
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
        } else if (reorders_text(utf8_code_point(text, i, length))) {
            std::snprintf(escape, sizeof escape, "\\u%04x",
                          static_cast<unsigned>(utf8_code_point(text, i, length)));
            shown += escape;
        } else {
            shown.append(text, i, length);
        }
        i += length;
    }
    return shown;
}

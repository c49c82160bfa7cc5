// Text from a report, or a path a user typed, as a program prints it.
#pragma once

#include "utf8_text.h"

#include <cstdio>
#include <string>
#include <string_view>

// Whether the three-byte sequence at text[at] is a character that reorders
// the text around it (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069):
// a name holding one could make a line, or a page, read as something else.
inline bool reorders_text(std::string_view text, std::size_t at)
{
    if (text.size() - at < 3 || text[at] != '\xE2') {
        return false;
    }
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    return (second == 0x80 &&
            (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE))) ||
           (second == 0x81 && third >= 0xA6 && third <= 0xA9);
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
        } else if (length == 3 && reorders_text(text, i)) {
            std::snprintf(escape, sizeof escape, "\\u%04x",
                          0x2000U | ((static_cast<unsigned char>(text[i + 1]) & 0x3FU) << 6U) |
                              (static_cast<unsigned char>(text[i + 2]) & 0x3FU));
            shown += escape;
        } else {
            shown.append(text, i, length);
        }
        i += length;
    }
    return shown;
}

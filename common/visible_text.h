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

// One character of a text, as every escaper of a text that is printed sees
// it.
struct ShownCharacter {
    enum class As {
        itself, // printed as it is
        escape, // a control character (below 0x20, 0x7F, U+0080 to U+009F)
                // or one that reorders text: printed, it could rewrite the
                // reader's terminal or make a line read as something else
        stray,  // a byte that starts no UTF-8 sequence
    };
    As as;
    std::string_view bytes; // as they stand in the text; one for a stray byte
    char32_t point;         // the code point; 0xFFFD for a stray byte
};

// Hands `show` each character of `text` in turn, decided one way for the
// text the programs print and the JSON the viewer writes. The recorder's
// own escaper, on SDL's event path, allocates nothing and stays apart.
template <typename Show> void for_each_shown(std::string_view text, Show show)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) {
            show(ShownCharacter{ShownCharacter::As::stray, text.substr(at, 1), 0xFFFD});
            ++at;
            continue;
        }
        const char32_t point = utf8_code_point(text, at, length);
        const bool control = point < 0x20 || (point >= 0x7F && point <= 0x9F);
        show(ShownCharacter{control || reorders_text(point) ? ShownCharacter::As::escape
                                                            : ShownCharacter::As::itself,
                            text.substr(at, length), point});
        at += length;
    }
}

// Printed as they are, control characters could rewrite the reader's
// terminal. Shows each one (below 0x20, 0x7F, U+0080 to U+009F, and those
// that reorder text) as an escape instead, and each byte that is not UTF-8
// as U+FFFD, so what is printed is always valid UTF-8; the rest stays as it
// is.
inline std::string visible_text(std::string_view text)
{
    std::string shown;
    for_each_shown(text, [&shown](const ShownCharacter &character) {
        char escape[8];
        switch (character.as) {
        case ShownCharacter::As::itself:
            shown += character.bytes;
            break;
        case ShownCharacter::As::escape:
            // "\x1b" for a byte, "\u200e" for a character of more
            std::snprintf(escape, sizeof escape, character.point < 0x80 ? "\\x%02x" : "\\u%04x",
                          static_cast<unsigned>(character.point));
            shown += escape;
            break;
        case ShownCharacter::As::stray:
            shown += "\xEF\xBF\xBD";
            break;
        }
    });
    return shown;
}

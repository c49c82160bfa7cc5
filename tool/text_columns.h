// How many columns a terminal gives UTF-8 text: the live lines are cut to
// the terminal's width, and a line redrawn in place is padded over the one
// drawn before it.
#pragma once

#include "utf8_text.h"

#include <string>

// The next code point of UTF-8 `text` at `at`, advancing `at`; -1 for a
// byte that does not start a valid sequence, which is passed alone.
inline long next_code_point(const std::string &text, std::size_t &at)
{
    const std::size_t length = utf8_sequence_length(text, at);
    if (length == 0) {
        ++at;
        return -1;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    long code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    at += length;
    return code;
}

// Columns a terminal gives a code point: two for the wide East Asian
// scripts and emoji, one for the rest (marks that take none are counted
// as one, which only makes a line shorter than it could be).
inline int columns_of(long code)
{
    const long wide[][2] = {{0x1100, 0x115F},   {0x2E80, 0x303E},  {0x3041, 0x33FF},
                            {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},  {0xA000, 0xA4CF},
                            {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},  {0xFE30, 0xFE4F},
                            {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},  {0x1F300, 0x1F64F},
                            {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
    for (const auto &range : wide) {
        if (code >= range[0] && code <= range[1]) {
            return 2;
        }
    }
    return 1;
}

inline int columns_in(const std::string &text)
{
    int columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        columns += columns_of(next_code_point(text, at));
    }
    return columns;
}

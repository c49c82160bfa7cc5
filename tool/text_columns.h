// How many columns a terminal gives UTF-8 text: the live lines are cut to
// the terminal's width, and a line redrawn in place is padded over the one
// drawn before it.
#pragma once

#include "utf8_text.h"
#include "wide_characters.h"

#include <algorithm>
#include <iterator>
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

// Columns a terminal gives a code point: two for those Unicode gives East
// Asian Width W or F and for emoji shown as emoji, one for the rest (marks
// that take none are counted as one, which only makes a line shorter than
// it could be).
inline int columns_of(long code)
{
    const auto *const after =
        std::upper_bound(std::begin(wide_characters), std::end(wide_characters), code,
                         [](long point, const WideRange &range) { return point < range.first; });
    return after != std::begin(wide_characters) && code <= std::prev(after)->last ? 2 : 1;
}

inline int columns_in(const std::string &text)
{
    int columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        columns += columns_of(next_code_point(text, at));
    }
    return columns;
}

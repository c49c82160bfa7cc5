/*
 * Turns the window argument's text into a 32-bit number, digit by digit.
 */
#include "window_argument.h"

#include <cctype>

std::uint32_t parse_window_ms(const char *text)
{
    constexpr std::uint64_t max = UINT32_MAX;
    while (std::isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    std::uint64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(*text - '0');
        // Checked after each digit: magnitude is then at most 4294967295 before the next
        // multiplication, which cannot overflow 64 bits.
        if (magnitude > max) {
            return UINT32_MAX;
        }
    }
    const auto value = static_cast<std::uint32_t>(magnitude);
    return negative ? 0U - value : value;
}

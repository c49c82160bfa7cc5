#pragma once

#include <cstdint>

// Reads the window argument as a base-10 unsigned 32-bit number, the same
// on every platform: leading white space and one sign are accepted, reading
// stops at the first non-digit, no digits give 0, a magnitude above
// 4294967295 gives 4294967295 whatever the sign, and a minus negates the
// value modulo 2^32.
std::uint32_t parse_window_ms(const char *text);

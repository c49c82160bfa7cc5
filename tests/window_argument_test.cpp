/*
 * Pins down how parse_window_ms turns text into a 32-bit count, through one table of inputs and
 * exact results.
 */
#include "window_argument.h"

#include <gtest/gtest.h>

namespace {

// The same 32-bit results on every platform, whatever the width of long.
TEST(WindowArgument, ReadsUnsigned32BitDecimal)
{
    // A minus sign wraps modulo 2^32, so "-5" gives 4294967296 - 5 = 4294967291, but a magnitude
    // above 4294967295 gives 4294967295 whatever its sign.
    const struct {
        const char *text;
        std::uint32_t value;
    } cases[] = {
        {"250", 250},
        {"+250", 250},
        {"  \t250", 250},
        {"250xyz", 250},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-5", 0},
        {"0x10", 0},
        {"007", 7},
        {"-5", 4294967291u},
        {"-4294967295", 1},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},
        {"-4294967296", 4294967295u},
        {"99999999999999999999", 4294967295u},
        {"30001", 30001},
    };
    // EXPECT_EQ lets later rows run after a mismatch; the quoted text tells which row failed, even
    // the empty one.
    for (const auto &c : cases) {
        EXPECT_EQ(parse_window_ms(c.text), c.value) << '"' << c.text << '"';
    }
}

} // namespace

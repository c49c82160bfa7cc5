// The text helpers every part of the viewer shares, so that each fact is
// worded, and each text made safe, one way.
#pragma once

#include "report_reader.h"

#include <cstdint>
#include <string>

namespace input_report {

// Every text a report holds may hold control characters; printed as they
// are, they could rewrite the reader's terminal. Shows each control
// character (below 0x20, 0x7F, and U+0080 to U+009F) and each character
// that reorders the text around it as an escape, and each byte that is not
// UTF-8 as U+FFFD: common/visible_text.h's rules, which the replay shares.
std::string visible(const std::string &text);

// "0x045e", "0x06": `value` in hex with at least `digits` digits.
std::string hex(std::uint32_t value, int digits = 4);

// "250 ms", "1.4 s": a time for a reader, to a tenth of a second from a
// second up.
std::string duration(std::uint32_t ms);

// Of the controls of one kind that did nothing, how many the summary lists
// and the picture and the timeline draw: every one a pad has (SDL names 26
// gamepad buttons), and no more, so that a device that lists thousands of
// controls gives a page and a summary of those used, not of every one it
// counts.
constexpr int idle_controls_drawn = 32;

// "4 axes", or what SDL's error result for a count means.
std::string counted(const Device &device, Control control);

// "6 axes, 15 buttons, 0 hats": the device's controls of every kind.
std::string counted_controls(const Device &device);

} // namespace input_report

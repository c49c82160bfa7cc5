// What a DualShock 4 or a DualSense says over HID: its input reports, built
// from the state a script of input sets, and its answers to the feature
// reports the kernel's drivers and SDL's HIDAPI drivers ask for at their
// start.
#pragma once

#include "hid_kinds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The bits of a pad's buttons as the reports of both pads carry them: the
// face buttons in the high nibble of the first byte (under the D-pad's
// nibble), the shoulders, triggers, Share/Create, Options and stick clicks
// in the second, the PS button and the touchpad's click in the third.
enum PadButton : std::uint32_t {
    pad_square = 1u << 4,
    pad_cross = 1u << 5,
    pad_circle = 1u << 6,
    pad_triangle = 1u << 7,
    pad_l1 = 1u << 8,
    pad_r1 = 1u << 9,
    pad_share = 1u << 12,
    pad_options = 1u << 13,
    pad_l3 = 1u << 14,
    pad_r3 = 1u << 15,
    pad_ps = 1u << 16,
    pad_touchpad = 1u << 17,
};

// The D-pad's directions, any combination; the report carries them as one
// of eight angles or none.
enum PadDirection : std::uint8_t {
    pad_up = 1,
    pad_right = 2,
    pad_down = 4,
    pad_left = 8,
};

// A pad's controls. Sticks and triggers in the pad's own 8-bit units: a
// stick rests at 128, 0 is left or up; a trigger rests at 0.
struct PadState {
    std::uint32_t buttons = 0;
    std::uint8_t directions = 0;
    std::uint8_t left_x = 128, left_y = 128, right_x = 128, right_y = 128;
    std::uint8_t left_trigger = 0, right_trigger = 0;
};

enum class PadControl { button, axis, hat };

// Sets a control as SDL's HIDAPI drivers number it (buttons and axes in the
// order of SDL's gamepad buttons and axes, the D-pad as hat 0) to a value in
// SDL's units: the nearest step of the pad's 0..255, which SDL reads as
// step * 257 - 32768. False for a control the pad does not have.
bool set_control(PadState &state, PadControl control, int index, int value);

using PadAddress = std::array<std::uint8_t, 6>;

class PlaystationPad {
  public:
    // `number` tells pads apart: SDL takes two pads with one address for one
    // pad on two connections, and lists only the USB one.
    PlaystationPad(PadLayout layout, std::uint8_t number)
        : layout_(layout), address_{0x7c, 0x66, 0xef, 0x3b, 0x21, number}
    {
    }

    // The pad's Bluetooth address, which it gives in its feature reports and
    // a Bluetooth pad also as its HID unique id ("uniq").
    const PadAddress &address() const { return address_; }

    // The next input report with `state`; each counts up the pad's counters.
    std::vector<std::uint8_t> input_report(const PadState &state);
    // The answer to a GET_REPORT of feature report `id`, report id first, or
    // nothing for a report this pad does not answer.
    std::optional<std::vector<std::uint8_t>> feature_report(std::uint8_t id);

  private:
    std::vector<std::uint8_t> full_state(const PadState &state);
    std::vector<std::uint8_t> simple_state(const PadState &state);

    PadLayout layout_;
    PadAddress address_;
    std::uint32_t reports_sent_ = 0;
    // A DualSense over Bluetooth sends the short report until a driver reads
    // its calibration, pairing or firmware feature report.
    bool full_reports_ = false;
};

// CRC-32 (the zlib one) over a prefix byte and `data`: Bluetooth reports
// of both pads end in it, the prefix being the Bluetooth HID header of the
// report's direction.
std::uint32_t bluetooth_crc(std::uint8_t header, std::span<const std::uint8_t> data);

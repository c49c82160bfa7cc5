#include "playstation_pad.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

void put16(std::vector<std::uint8_t> &report, std::size_t at, std::int32_t value)
{
    report[at] = static_cast<std::uint8_t>(value & 0xff);
    report[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xff);
}

void put32(std::vector<std::uint8_t> &report, std::size_t at, std::uint32_t value)
{
    for (int byte = 0; byte < 4; ++byte) {
        report[at + byte] = static_cast<std::uint8_t>(value >> (8 * byte));
    }
}

void put_text(std::vector<std::uint8_t> &report, std::size_t at, std::string_view text)
{
    std::copy(text.begin(), text.end(), report.begin() + static_cast<std::ptrdiff_t>(at));
}

// The address least significant byte first, as both pads give it.
void put_address(std::vector<std::uint8_t> &report, std::size_t at,
                 std::span<const std::uint8_t, 6> address)
{
    for (int byte = 0; byte < 6; ++byte) {
        report[at + byte] = address[5 - byte];
    }
}

// The D-pad's angle in eighths of a turn clockwise from up, 8 for none.
std::uint8_t hat_value(std::uint8_t directions)
{
    const int x = ((directions & pad_right) ? 1 : 0) - ((directions & pad_left) ? 1 : 0);
    const int y = ((directions & pad_down) ? 1 : 0) - ((directions & pad_up) ? 1 : 0);
    static constexpr std::uint8_t angles[3][3] = {
        // x = -1, 0, 1
        {7, 0, 1}, // y = -1 (up)
        {6, 8, 2}, // y = 0
        {5, 4, 3}, // y = 1 (down)
    };
    return angles[y + 1][x + 1];
}

// The three bytes of buttons and D-pad both pads share. A trigger pulled at
// all also sets its digital bit, as the pads do.
std::array<std::uint8_t, 3> button_bytes(const PadState &state)
{
    std::uint32_t bits = state.buttons;
    if (state.left_trigger > 0) {
        bits |= 1u << 10;
    }
    if (state.right_trigger > 0) {
        bits |= 1u << 11;
    }
    return {static_cast<std::uint8_t>((bits & 0xf0) | hat_value(state.directions)),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16)};
}

// Motion sensor calibration, in the order of the USB calibration reports:
// gyro biases (pitch, yaw, roll), each gyro axis's reading at plus and minus
// the reference speed, the reference speeds, then each accelerometer axis
// at plus and minus one g. A pad's own numbers: biases near zero, scales
// within a few per cent of the nominal ones.
constexpr std::int16_t calibration[17] = {
    2,    -3,    1,                         // gyro biases
    8805, -8797, 8811, -8790, 8780, -8802,  // gyro pitch, yaw, roll at +/- speed
    540,  540,                              // reference speed, plus and minus
    8232, -8160, 8190, -8210, 8290, -8100}; // accelerometer x, y, z at +/- 1 g

void put_calibration(std::vector<std::uint8_t> &report)
{
    for (std::size_t i = 0; i < std::size(calibration); ++i) {
        put16(report, 1 + 2 * i, calibration[i]);
    }
}

// The address of the console the pad was last paired with.
constexpr std::uint8_t host_address[6] = {0xa8, 0x47, 0x4a, 0x12, 0x9e, 0x03};

// Bluetooth HID headers: a report from the device, a feature report.
constexpr std::uint8_t bluetooth_input_header = 0xa1;
constexpr std::uint8_t bluetooth_feature_header = 0xa3;

void sign(std::vector<std::uint8_t> &report, std::uint8_t header)
{
    const std::size_t signed_size = report.size() - 4;
    put32(report, signed_size, bluetooth_crc(header, {report.data(), signed_size}));
}

} // namespace

bool set_control(PadState &state, PadControl control, int index, int value)
{
    // SDL's gamepad buttons in its order: south, east, west, north, back,
    // guide, start, the stick clicks, the shoulders, then the touchpad.
    static constexpr std::uint32_t buttons[] = {pad_cross, pad_circle, pad_square,  pad_triangle,
                                                pad_share, pad_ps,     pad_options, pad_l3,
                                                pad_r3,    pad_l1,     pad_r1,      pad_touchpad};
    static constexpr std::uint8_t PadState::*axes[] = {
        &PadState::left_x,  &PadState::left_y,       &PadState::right_x,
        &PadState::right_y, &PadState::left_trigger, &PadState::right_trigger};
    switch (control) {
    case PadControl::button:
        if (index < 0 || index >= static_cast<int>(std::size(buttons))) {
            return false;
        }
        state.buttons =
            value ? (state.buttons | buttons[index]) : (state.buttons & ~buttons[index]);
        return true;
    case PadControl::axis:
        if (index < 0 || index >= static_cast<int>(std::size(axes))) {
            return false;
        }
        state.*axes[index] = static_cast<std::uint8_t>((value + 32768 + 128) / 257);
        return true;
    case PadControl::hat:
        if (index != 0) {
            return false;
        }
        // SDL's hat bits are the pad's directions: 1 up, 2 right, 4 down, 8 left.
        state.directions = static_cast<std::uint8_t>(value & 0x0f);
        return true;
    }
    return false;
}

std::uint32_t bluetooth_crc(std::uint8_t header, std::span<const std::uint8_t> data)
{
    std::uint32_t crc = 0xffffffffu;
    auto add = [&crc](std::uint8_t byte) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    };
    add(header);
    for (std::uint8_t byte : data) {
        add(byte);
    }
    return ~crc;
}

// The DualSense's full state after its report id: the same 63 bytes on USB
// and, one byte further on, over Bluetooth.
std::vector<std::uint8_t> PlaystationPad::full_state(const PadState &state)
{
    std::vector<std::uint8_t> body(63, 0);
    const auto buttons = button_bytes(state);
    body[0] = state.left_x;
    body[1] = state.left_y;
    body[2] = state.right_x;
    body[3] = state.right_y;
    body[4] = state.left_trigger;
    body[5] = state.right_trigger;
    body[6] = static_cast<std::uint8_t>(reports_sent_);
    std::copy(buttons.begin(), buttons.end(), body.begin() + 7);
    put32(body, 11, reports_sent_);
    put16(body, 23, 8192);                  // one g along the accelerometer's y: lying flat
    put32(body, 27, reports_sent_ * 48000); // sensor time, in 1/3 µs: 16 ms a report
    body[32] = 0x80;                        // first finger not on the touchpad
    body[36] = 0x80;                        // second finger neither
    body[52] = 0x18;                        // charging, 85 %
    body[53] = layout_ == PadLayout::dualsense_usb ? 0x08 : 0x00; // the cable
    return body;
}

// The short report both pads share: sticks, buttons and D-pad, triggers.
std::vector<std::uint8_t> PlaystationPad::simple_state(const PadState &state)
{
    const auto buttons = button_bytes(state);
    return {state.left_x,
            state.left_y,
            state.right_x,
            state.right_y,
            buttons[0],
            buttons[1],
            static_cast<std::uint8_t>(buttons[2] | ((reports_sent_ & 0x3f) << 2)),
            state.left_trigger,
            state.right_trigger};
}

std::vector<std::uint8_t> PlaystationPad::input_report(const PadState &state)
{
    std::vector<std::uint8_t> report;
    switch (layout_) {
    case PadLayout::dualshock4_usb: {
        report.assign(64, 0);
        report[0] = 0x01;
        const auto simple = simple_state(state);
        std::copy(simple.begin(), simple.end(), report.begin() + 1);
        put16(report, 10, static_cast<std::int32_t>((reports_sent_ * 3000) & 0xffff)); // 5.33 µs
        put16(report, 21, 8192); // one g along the accelerometer's y
        report[30] = 0x1b;       // on the cable, full
        report[33] = 1;          // one touchpad sample, with no finger:
        report[35] = 0x80;
        report[39] = 0x80;
        break;
    }
    case PadLayout::dualsense_usb: {
        report.push_back(0x01);
        const auto body = full_state(state);
        report.insert(report.end(), body.begin(), body.end());
        break;
    }
    case PadLayout::dualsense_bluetooth:
        if (full_reports_) {
            report.assign(78, 0);
            report[0] = 0x31;
            report[1] = static_cast<std::uint8_t>((reports_sent_ & 0x0f) << 4);
            const auto body = full_state(state);
            std::copy(body.begin(), body.end(), report.begin() + 2);
            sign(report, bluetooth_input_header);
        } else {
            report.push_back(0x01);
            const auto simple = simple_state(state);
            report.insert(report.end(), simple.begin(), simple.end());
        }
        break;
    }
    ++reports_sent_;
    return report;
}

std::optional<std::vector<std::uint8_t>> PlaystationPad::feature_report(std::uint8_t id)
{
    std::vector<std::uint8_t> report;
    if (layout_ == PadLayout::dualshock4_usb) {
        switch (id) {
        case 0x02: // calibration
            report.assign(37, 0);
            put_calibration(report);
            break;
        case 0x12: // pairing: the pad's address, then its console's
            report.assign(16, 0);
            put_address(report, 1, address_);
            report[7] = 0x08;
            report[8] = 0x25;
            put_address(report, 10, host_address);
            break;
        case 0x81: // the pad's address
            report.assign(7, 0);
            put_address(report, 1, address_);
            break;
        case 0xa3: // firmware: build date and time, hardware and firmware versions
            report.assign(49, 0);
            put_text(report, 1, "Sep 21 2018");
            put_text(report, 17, "04:50:51");
            put16(report, 35, 0x3100);
            put16(report, 41, 0x8008);
            break;
        default:
            return std::nullopt;
        }
        report[0] = id;
        return report;
    }

    switch (id) {
    case 0x05: // calibration
        report.assign(41, 0);
        put_calibration(report);
        break;
    case 0x09: // pairing: the pad's address, then its console's
        report.assign(20, 0);
        put_address(report, 1, address_);
        report[7] = 0x08;
        report[8] = 0x25;
        put_address(report, 10, host_address);
        break;
    case 0x20: // firmware: build date and time, hardware, firmware and update versions
        report.assign(64, 0);
        put_text(report, 1, "Jun 19 2023");
        put_text(report, 12, "14:47:34");
        put32(report, 24, 0x00000617);
        put32(report, 28, 0x01000036);
        put16(report, 44, 0x0630);
        break;
    default:
        return std::nullopt;
    }
    report[0] = id;
    if (layout_ == PadLayout::dualsense_bluetooth) {
        sign(report, bluetooth_feature_header);
        // Reading any of these switches the pad to its full reports.
        full_reports_ = true;
    }
    return report;
}

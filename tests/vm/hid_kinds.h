// The HID pads the VM tests emulate through uhid, one row a kind: what
// uhid_devices plays and what the tests expect SDL's HIDAPI drivers to show
// of it, as uinput_kinds.h is for the evdev devices. Pads that share a report
// layout share the code that builds their reports (playstation_pad.cpp).
#pragma once

#include "playstation_descriptors.h"

#include <cstdint>
#include <cstring>
#include <linux/input.h>
#include <span>

// The reports a pad sends and answers, as PlaystationPad builds them.
enum class PadLayout {
    dualshock4_usb,
    dualsense_usb,
    dualsense_bluetooth,
};

constexpr std::uint16_t sony_vendor = 0x054c;

struct HidKind {
    const char *name; // the script's
    PadLayout layout;
    const char *hid_name; // the HID name the kernel shows
    std::uint16_t bus;    // BUS_USB or BUS_BLUETOOTH
    std::uint16_t vendor; // USB ids, the same over Bluetooth
    std::uint16_t product;
    std::span<const std::uint8_t> descriptor;
    const char *sdl_name; // the name SDL's HIDAPI driver gives it
    // SDL's buttons of the pad (hidapi_button()'s order); its axes are the
    // gamepad's six, its D-pad one hat.
    int buttons;
};

inline constexpr HidKind hid_kinds[] = {
    {"dualshock4", PadLayout::dualshock4_usb, "Sony Interactive Entertainment Wireless Controller",
     BUS_USB, sony_vendor, 0x09cc, dualshock4_usb_descriptor, "PS4 Controller", 12},
    {"dualsense", PadLayout::dualsense_usb,
     "Sony Interactive Entertainment DualSense Wireless Controller", BUS_USB, sony_vendor, 0x0ce6,
     dualsense_usb_descriptor, "DualSense Wireless Controller", 13},
    {"dualsense-bt", PadLayout::dualsense_bluetooth, "DualSense Wireless Controller", BUS_BLUETOOTH,
     sony_vendor, 0x0ce6, dualsense_bluetooth_descriptor, "DualSense Wireless Controller", 13},
};

// The kind a script names; nullptr for one of another emulator.
inline const HidKind *find_hid_kind(const char *name)
{
    for (const HidKind &kind : hid_kinds) {
        if (name && std::strcmp(kind.name, name) == 0) {
            return &kind;
        }
    }
    return nullptr;
}

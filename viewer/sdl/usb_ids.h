// USB vendor and product ids of controllers, as SDL's usb_ids.h names those
// it tests, and the makers' names.
#pragma once

#include <cstdint>
#include <string>

namespace input_report {

constexpr std::uint16_t usb_vendor_microsoft = 0x045e;
constexpr std::uint16_t usb_vendor_sony = 0x054c;
constexpr std::uint16_t usb_vendor_nintendo = 0x057e;
constexpr std::uint16_t usb_vendor_valve = 0x28de;
constexpr std::uint16_t usb_product_steam_virtual_gamepad = 0x11ff;

// "Sony", "Microsoft": well-known makers of controllers; empty for others.
std::string vendor_name(std::uint32_t vendor);

// Valve's virtual gamepad, which Steam Input makes from a physical controller.
bool is_steam_virtual_gamepad(std::uint32_t vendor, std::uint32_t product);

// Makers whose pads SDL reads with HIDAPI drivers of its own wherever it can.
bool is_sony_or_nintendo(std::uint32_t vendor);

// The HIDAPI driver new in SDL 3.4 that takes the device ("8BitDo",
// "Switch 2"); null for a device none of them takes. Before 3.4 such a
// device came through the system's driver (evdev, DirectInput) or another
// of SDL's, with other controls and another mapping.
const char *sdl34_hidapi_driver(std::uint32_t vendor, std::uint32_t product);

} // namespace input_report

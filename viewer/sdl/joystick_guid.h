// What a joystick GUID says about the device beyond its name: the bus, the
// SDL driver that saw it, and the maker, read from the layout SDL gives its
// GUIDs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace input_report {

struct JoystickGuid {
    std::uint16_t bus = 0; // SDL's hardware bus: 0x03 USB, 0x05 Bluetooth, 0xff virtual
    bool ids = false;      // vendor, product and version are in it, not the name
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::uint16_t version = 0;
    char driver = 0;              // SDL's driver signature, 0 for the system's own driver
    std::uint8_t driver_data = 0; // the XInput subtype, or the joystick type
};

// Nothing when the text is not a GUID SDL writes.
std::optional<JoystickGuid> decode_guid(const std::string &text);

// "USB", "Bluetooth", "virtual bus", "bus 0x06".
std::string bus_name(std::uint16_t bus);

// The SDL driver that made the GUID: "HIDAPI", "XInput, gamepad", "SDL's
// virtual joystick". `platform` names the system's own driver ("Windows"
// gives DirectInput); empty when unknown.
std::string driver_name(const JoystickGuid &guid, const std::string &platform);

// "Sony", "Microsoft": well-known makers of controllers; empty for others.
std::string vendor_name(std::uint32_t vendor);

// Valve's virtual gamepad, which Steam Input makes from a physical controller.
bool steam_virtual_gamepad(std::uint32_t vendor, std::uint32_t product);

} // namespace input_report

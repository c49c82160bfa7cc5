// What a joystick GUID says about the device beyond its name: the bus and
// the SDL driver that saw it, read from the layout SDL gives its GUIDs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace input_report {

// SDL's hardware buses, the GUID's first two bytes.
constexpr std::uint16_t bus_usb = 0x03;
constexpr std::uint16_t bus_bluetooth = 0x05;
constexpr std::uint16_t bus_virtual = 0xFF;

struct JoystickGuid {
    std::uint16_t bus = 0; // SDL's hardware bus
    bool ids = false;      // vendor, product and version are in it, not the name
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::uint16_t version = 0;
    char driver = 0;              // SDL's driver signature, 0 for the system's own driver
    std::uint8_t driver_data = 0; // the XInput subtype, or the joystick type
};

// Nothing when the text is not a GUID SDL writes.
std::optional<JoystickGuid> decode_guid(const std::string &text);

// Which driver made the GUID, read from its driver byte as SDL's
// SDL_IsJoystick...() functions read it.
bool is_xinput(const JoystickGuid &guid);
bool is_hidapi(const JoystickGuid &guid);
// The system's own joystick driver (DirectInput on Windows), none of SDL's.
bool is_system_driver(const JoystickGuid &guid);
// XInput, RawInput, Windows.Gaming.Input or GameInput: drivers only Windows
// has.
bool is_windows_driver(const JoystickGuid &guid);

// "USB", "Bluetooth", "virtual bus", "bus 0x06".
std::string bus_name(std::uint16_t bus);

// The SDL driver that made the GUID: "HIDAPI", "XInput, gamepad", "SDL's
// virtual joystick", "HIDAPI, 8BitDo driver (new in SDL 3.4)". `platform`
// names the system's own driver ("Windows" gives DirectInput); empty when
// unknown.
std::string driver_name(const JoystickGuid &guid, const std::string &platform);

} // namespace input_report

/*
 * Turns the hex text of a joystick GUID into bus, ids and driver byte, then words those fields for
 * the report. decode_guid() has to run first, because it clears a driver byte that is really part
 * of a name, and the driver tests and driver_name() rely on that. For a HIDAPI device with ids,
 * driver_name() also looks up the SDL 3.4 driver by vendor and product. No state is kept between
 * calls.
 */
#include "joystick_guid.h"
#include "text.h"
#include "usb_ids.h"

#include <SDL3/SDL_guid.h>
#include <SDL3/SDL_joystick.h>

#include <algorithm>
#include <cctype>

namespace input_report {
namespace {

// SDL's driver signatures, the GUID's driver byte.
constexpr char driver_xinput = 'x';
constexpr char driver_hidapi = 'h';
constexpr char driver_rawinput = 'r';
constexpr char driver_windows_gaming_input = 'w';
constexpr char driver_gameinput = 'g';
constexpr char driver_mfi = 'm';
constexpr char driver_virtual = 'v';
// The zero byte, not the digit '0'.
constexpr char driver_system = 0;

} // namespace

std::optional<JoystickGuid> decode_guid(const std::string &text)
{
    // SDL_StringToGUID() has no error result, so the length and digits are checked before it: 32
    // hex digits are the GUID's 16 bytes. The cast keeps a negative char out of isxdigit(), where
    // it is undefined.
    if (text.size() != 32 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return std::nullopt;
    }
    const SDL_GUID guid = SDL_StringToGUID(text.c_str());
    JoystickGuid decoded;
    // Low byte first, whatever the host's byte order: a text starting "0300" gives 0x0003, USB.
    decoded.bus = static_cast<std::uint16_t>(guid.data[0] | guid.data[1] << 8);
    if (decoded.bus >= ' ' && decoded.bus != bus_virtual) {
        return std::nullopt; // not a form SDL's joystick code makes
    }
    // SDL decodes the ids; its layout puts the driver in the last two bytes.
    SDL_GetJoystickGUIDInfo(guid, &decoded.vendor, &decoded.product, &decoded.version, nullptr);
    // One nonzero id is enough; a version alone does not count.
    decoded.ids = decoded.vendor != 0 || decoded.product != 0;
    decoded.driver = static_cast<char>(guid.data[14]);
    decoded.driver_data = guid.data[15];
    // A GUID that holds the name has a driver signature only after a
    // shorter name, ended two bytes before it.
    if (!decoded.ids && guid.data[13] != 0) {
        // The name starts at byte 4, so ten characters reach byte 13 and an eleventh lands in byte
        // 14. Without this reset, an 'x' there would pass for XInput.
        decoded.driver = 0;
        decoded.driver_data = 0;
    }
    return decoded;
}

bool is_xinput(const JoystickGuid &guid)
{
    return guid.driver == driver_xinput;
}

bool is_hidapi(const JoystickGuid &guid)
{
    return guid.driver == driver_hidapi;
}

bool is_system_driver(const JoystickGuid &guid)
{
    // Also true for a GUID whose driver byte decode_guid() cleared because a long name filled it.
    return guid.driver == driver_system;
}

bool is_windows_driver(const JoystickGuid &guid)
{
    // DirectInput is not matched: its byte is 0, which the system drivers of other platforms
    // share, so the byte alone does not show Windows.
    return guid.driver == driver_xinput || guid.driver == driver_rawinput ||
           guid.driver == driver_windows_gaming_input || guid.driver == driver_gameinput;
}

std::string bus_name(std::uint16_t bus)
{
    switch (bus) {
    case bus_usb:
        return "USB";
    case bus_bluetooth:
        return "Bluetooth";
    case bus_virtual:
        return "virtual bus";
    case 0x00:
        return "unknown bus";
    default:
        return "bus " + hex(bus, 2);
    }
}

std::string driver_name(const JoystickGuid &guid, const std::string &platform)
{
    switch (guid.driver) {
    case driver_xinput: {
        // Indexed by the subtype, so the order matters and both 6 and 7 are guitars.
        static const char *const subtypes[] = {"unknown subtype", "gamepad",      "wheel",
                                               "arcade stick",    "flight stick", "dance pad",
                                               "guitar",          "guitar",       "drum kit"};
        // The table covers 0 to 8 and the bound is tested before indexing; 0x0B and 0x13 lie
        // beyond it and are named apart, while 9 becomes "subtype 0x09".
        const std::string subtype =
            guid.driver_data < std::size(subtypes) ? subtypes[guid.driver_data]
            : guid.driver_data == 0x0B             ? "guitar"
            : guid.driver_data == 0x13             ? "arcade pad"
                                                   : "subtype " + hex(guid.driver_data, 2);
        return "XInput, " + subtype;
    }
    case driver_hidapi:
        // A GUID without ids skips the lookup and, like a device the table lacks, is plain
        // "HIDAPI".
        if (const char *driver =
                guid.ids ? sdl34_hidapi_driver(guid.vendor, guid.product) : nullptr) {
            return std::string("HIDAPI, ") + driver + " driver (new in SDL 3.4)";
        }
        return "HIDAPI";
    case driver_rawinput:
        return "RawInput";
    case driver_windows_gaming_input:
        return "Windows.Gaming.Input";
    case driver_gameinput:
        return "GameInput";
    case driver_mfi:
        return "MFi";
    case driver_virtual:
        return "SDL's virtual joystick";
    case driver_system:
        // The zero byte is the same on every system, so only the platform can name the driver; a
        // name not listed is used as it stands, "Android" giving "Android's own joystick driver".
        return platform == "Windows"    ? "DirectInput"
               : platform == "Linux"    ? "Linux evdev"
               : platform == "Mac OS X" ? "IOKit"
               : platform.empty()       ? "the system's own joystick driver"
                                        : platform + "'s own joystick driver";
    default:
        return std::string("driver '") + guid.driver + "'";
    }
}

} // namespace input_report

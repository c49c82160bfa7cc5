#include "joystick_guid.h"
#include "text.h"

#include <SDL3/SDL_guid.h>
#include <SDL3/SDL_joystick.h>

#include <algorithm>
#include <cctype>

namespace input_report {
namespace {

constexpr std::uint16_t bus_virtual = 0xFF;

} // namespace

std::optional<JoystickGuid> decode_guid(const std::string &text)
{
    if (text.size() != 32 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return std::nullopt;
    }
    const SDL_GUID guid = SDL_StringToGUID(text.c_str());
    JoystickGuid decoded;
    decoded.bus = static_cast<std::uint16_t>(guid.data[0] | guid.data[1] << 8);
    if (decoded.bus >= ' ' && decoded.bus != bus_virtual) {
        return std::nullopt; // not a form SDL's joystick code makes
    }
    // SDL decodes the ids; its layout puts the driver in the last two bytes.
    SDL_GetJoystickGUIDInfo(guid, &decoded.vendor, &decoded.product, &decoded.version, nullptr);
    decoded.ids = decoded.vendor != 0 || decoded.product != 0;
    decoded.driver = static_cast<char>(guid.data[14]);
    decoded.driver_data = guid.data[15];
    // A GUID that holds the name has a driver signature only after a
    // shorter name, ended two bytes before it.
    if (!decoded.ids && guid.data[13] != 0) {
        decoded.driver = 0;
        decoded.driver_data = 0;
    }
    return decoded;
}

std::string bus_name(std::uint16_t bus)
{
    switch (bus) {
    case 0x03:
        return "USB";
    case 0x05:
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
    case 'x': {
        static const char *const subtypes[] = {"unknown subtype", "gamepad",      "wheel",
                                               "arcade stick",    "flight stick", "dance pad",
                                               "guitar",          "guitar",       "drum kit"};
        const std::string subtype =
            guid.driver_data < std::size(subtypes) ? subtypes[guid.driver_data]
            : guid.driver_data == 0x0B             ? "guitar"
            : guid.driver_data == 0x13             ? "arcade pad"
                                                   : "subtype " + hex(guid.driver_data, 2);
        return "XInput, " + subtype;
    }
    case 'h':
        return "HIDAPI";
    case 'r':
        return "RawInput";
    case 'w':
        return "Windows.Gaming.Input";
    case 'g':
        return "GameInput";
    case 'm':
        return "MFi";
    case 'v':
        return "SDL's virtual joystick";
    case 0:
        return platform == "Windows"    ? "DirectInput"
               : platform == "Linux"    ? "Linux evdev"
               : platform == "Mac OS X" ? "IOKit"
               : platform.empty()       ? "the system's own joystick driver"
                                        : platform + "'s own joystick driver";
    default:
        return std::string("driver '") + guid.driver + "'";
    }
}

std::string vendor_name(std::uint32_t vendor)
{
    static const struct {
        std::uint16_t id;
        const char *name;
    } makers[] = {
        {0x0079, "DragonRise"},   {0x03f0, "HP"},       {0x044f, "Thrustmaster"},
        {0x045e, "Microsoft"},    {0x046d, "Logitech"}, {0x054c, "Sony"},
        {0x057e, "Nintendo"},     {0x05ac, "Apple"},    {0x06a3, "Saitek"},
        {0x0738, "Mad Catz"},     {0x0955, "NVIDIA"},   {0x0b05, "ASUS"},
        {0x0c12, "Zeroplus"},     {0x0e6f, "PDP"},      {0x0f0d, "Hori"},
        {0x10f5, "Turtle Beach"}, {0x146b, "Nacon"},    {0x1532, "Razer"},
        {0x18d1, "Google"},       {0x1949, "Amazon"},   {0x20bc, "ShanWan"},
        {0x20d6, "PowerA"},       {0x24c6, "PowerA"},   {0x2563, "ShanWan"},
        {0x28de, "Valve"},        {0x2c22, "Qanba"},    {0x2dc8, "8BitDo"},
        {0x2e24, "Hyperkin"},     {0x3285, "Nacon"},    {0x33df, "Mayflash"},
        {0x3537, "GameSir"},      {0x358a, "Backbone"},
    };
    for (const auto &maker : makers) {
        if (maker.id == vendor) {
            return maker.name;
        }
    }
    return "";
}

bool steam_virtual_gamepad(std::uint32_t vendor, std::uint32_t product)
{
    return vendor == 0x28de && product == 0x11ff;
}

} // namespace input_report

/*
 * Answers questions about USB ids from fixed tables and constants: a maker from the vendor id
 * alone, a driver new in SDL 3.4 from vendor and product together. Both lookups walk a constant
 * table from the top and stop at the first match, so they need no setup and a new device is one
 * more row. They report a miss differently, one with an empty string and the other with null, and
 * callers have to test for the right one.
 */
#include "usb_ids.h"

namespace input_report {

// The vendor comes in as 32 bits and the table holds 16. The comparison widens the table's side,
// so 0x1054c matches nothing rather than being cut down to Sony's 0x054c.
std::string vendor_name(std::uint32_t vendor)
{
    static const struct {
        // One id per row, so a maker with several ids has several rows: 0x20d6 and 0x24c6 both
        // give "PowerA".
        std::uint16_t id;
        const char *name;
    } makers[] = {
        {0x0079, "DragonRise"},
        {0x03f0, "HP"},
        {0x044f, "Thrustmaster"},
        {usb_vendor_microsoft, "Microsoft"},
        {0x046d, "Logitech"},
        {usb_vendor_sony, "Sony"},
        {usb_vendor_nintendo, "Nintendo"},
        {0x05ac, "Apple"},
        {0x06a3, "Saitek"},
        {0x0738, "Mad Catz"},
        {0x0955, "NVIDIA"},
        {0x0b05, "ASUS"},
        {0x0c12, "Zeroplus"},
        {0x0e6f, "PDP"},
        {0x0f0d, "Hori"},
        {0x10f5, "Turtle Beach"},
        {0x146b, "Nacon"},
        {0x1532, "Razer"},
        {0x18d1, "Google"},
        {0x1949, "Amazon"},
        {0x20bc, "ShanWan"},
        {0x20d6, "PowerA"},
        {0x24c6, "PowerA"},
        {0x2563, "ShanWan"},
        {usb_vendor_valve, "Valve"},
        {0x2c22, "Qanba"},
        {0x2e8a, "Raspberry Pi"},
        {0x2dc8, "8BitDo"},
        {0x2e24, "Hyperkin"},
        {0x3285, "Nacon"},
        {0x33dd, "ZUIKI"},
        {0x33df, "Mayflash"},
        {0x3537, "GameSir"},
        {0x358a, "Backbone"},
        {0x37d7, "Flydigi"},
    };
    // The rows are not in strict id order (0x2e8a stands before 0x2dc8), so a binary search would
    // miss some; a linear walk finds each one.
    for (const auto &maker : makers) {
        if (maker.id == vendor) {
            return maker.name;
        }
    }
    // An id of 0 ends here too, as no row holds it.
    return "";
}

bool is_steam_virtual_gamepad(std::uint32_t vendor, std::uint32_t product)
{
    // Both ids have to match, since a product id means something only under its vendor: 0x11ff
    // from another maker is a different device.
    return vendor == usb_vendor_valve && product == usb_product_steam_virtual_gamepad;
}

bool is_sony_or_nintendo(std::uint32_t vendor)
{
    // The product plays no part, so a Nintendo pad such as 0x2069 is true here and is also found
    // in the SDL 3.4 table below.
    return vendor == usb_vendor_sony || vendor == usb_vendor_nintendo;
}

const char *sdl34_hidapi_driver(std::uint32_t vendor, std::uint32_t product)
{
    // Each driver's IsSupportedDevice() in SDL 3.4's src/joystick/hidapi/
    // (SDL_hidapi_8bitdo.c, _flydigi.c, _lg4ff.c, _sinput.c, _steam_triton.c,
    // _switch2.c, _zuiki.c; SDL_IsJoystickFlydigiController(),
    // SDL_IsJoystickSInputController() and SDL_IsJoystickSteamTriton() in
    // SDL_joystick.c), with the ids of its usb_ids.h and controller_list.h,
    // as of the 3.4 branch at 3.4.15. SDL's driver for wired Xbox One pads
    // (GIP) is not here: it takes the pads 3.2's Xbox One driver took.
    static const struct {
        // The pair is the key. Vendor 0x2e8a shows why the vendor alone would not do:
        // vendor_name() calls it "Raspberry Pi", and only the products listed here go to the
        // SInput driver.
        std::uint16_t vendor;
        std::uint16_t product;
        // Goes into a sentence in driver_name(), which adds the word "driver" itself: "Logitech
        // wheel" becomes "HIDAPI, Logitech wheel driver (new in SDL 3.4)". A text that ended in
        // "driver" would say it twice.
        const char *driver;
    } devices[] = {
        {0x2dc8, 0x6000, "8BitDo"},         // USB_PRODUCT_8BITDO_SF30_PRO
        {0x2dc8, 0x6100, "8BitDo"},         // USB_PRODUCT_8BITDO_SF30_PRO_BT
        {0x2dc8, 0x6001, "8BitDo"},         // USB_PRODUCT_8BITDO_SN30_PRO
        {0x2dc8, 0x6101, "8BitDo"},         // USB_PRODUCT_8BITDO_SN30_PRO_BT
        {0x2dc8, 0x6003, "8BitDo"},         // USB_PRODUCT_8BITDO_PRO_2
        {0x2dc8, 0x6006, "8BitDo"},         // USB_PRODUCT_8BITDO_PRO_2_BT
        {0x2dc8, 0x6009, "8BitDo"},         // USB_PRODUCT_8BITDO_PRO_3
        {0x2dc8, 0x6012, "8BitDo"},         // USB_PRODUCT_8BITDO_ULTIMATE2_WIRELESS
        {0x2dc8, 0x202f, "8BitDo"},         // USB_PRODUCT_8BITDO_ULTIMATE3
        {0x04b4, 0x2412, "Flydigi"},        // USB_PRODUCT_FLYDIGI_V1_GAMEPAD
        {0x37d7, 0x2501, "Flydigi"},        // USB_PRODUCT_FLYDIGI_V2_APEX
        {0x37d7, 0x2401, "Flydigi"},        // USB_PRODUCT_FLYDIGI_V2_VADER
        {0x046d, 0xc24f, "Logitech wheel"}, // USB_DEVICE_ID_LOGITECH_G29_WHEEL
        {0x046d, 0xc29b, "Logitech wheel"}, // USB_DEVICE_ID_LOGITECH_G27_WHEEL
        {0x046d, 0xc299, "Logitech wheel"}, // USB_DEVICE_ID_LOGITECH_G25_WHEEL
        {0x046d, 0xc29a, "Logitech wheel"}, // USB_DEVICE_ID_LOGITECH_DFGT_WHEEL
        {0x046d, 0xc298, "Logitech wheel"}, // USB_DEVICE_ID_LOGITECH_DFP_WHEEL
        {0x046d, 0xc294, "Logitech wheel"}, // USB_DEVICE_ID_LOGITECH_WHEEL
        {0x2e8a, 0x10c6, "SInput"},         // USB_PRODUCT_HANDHELDLEGEND_SINPUT_GENERIC
        {0x2e8a, 0x10df, "SInput"},         // USB_PRODUCT_HANDHELDLEGEND_PROGCC
        {0x2e8a, 0x10dd, "SInput"},         // USB_PRODUCT_HANDHELDLEGEND_GCULTIMATE
        {0x2e8a, 0x10e0, "SInput"},         // USB_PRODUCT_BONZIRICHANNEL_FIREBIRD
        {0x2e8a, 0x10e5, "SInput"},         // USB_PRODUCT_VOIDGAMING_PS4FIREBIRD
        {0x38d2, 0x1014, "SInput"},         // USB_PRODUCT_VOIDGAMING_GENESIS_SINPUT
        {usb_vendor_valve, 0x1302, "Steam Controller 2"}, // Steam Triton, USB
        {usb_vendor_valve, 0x1303, "Steam Controller 2"}, // Steam Triton, Bluetooth LE
        {usb_vendor_valve, 0x1304, "Steam Controller 2"}, // USB_PRODUCT_VALVE_STEAM_PROTEUS_DONGLE
        {usb_vendor_valve, 0x1305, "Steam Controller 2"}, // USB_PRODUCT_VALVE_STEAM_NEREID_DONGLE
        {usb_vendor_nintendo, 0x2073,
         "Switch 2"}, // USB_PRODUCT_NINTENDO_SWITCH2_GAMECUBE_CONTROLLER
        {usb_vendor_nintendo, 0x2067, "Switch 2"}, // USB_PRODUCT_NINTENDO_SWITCH2_JOYCON_LEFT
        {usb_vendor_nintendo, 0x2066, "Switch 2"}, // USB_PRODUCT_NINTENDO_SWITCH2_JOYCON_RIGHT
        {usb_vendor_nintendo, 0x2069, "Switch 2"}, // USB_PRODUCT_NINTENDO_SWITCH2_PRO
        {0x33dd, 0x0006, "ZUIKI"},                 // USB_PRODUCT_ZUIKI_MASCON_PRO
        {0x33dd, 0x001c, "ZUIKI"},                 // USB_PRODUCT_ZUIKI_EVOTOP_UWB_DINPUT
        {0x33dd, 0x001d, "ZUIKI"},                 // USB_PRODUCT_ZUIKI_EVOTOP_PC_DINPUT
        {0x33dd, 0x0017, "ZUIKI"},                 // USB_PRODUCT_ZUIKI_EVOTOP_PC_BT
        {0x33dd, 0x0020, "ZUIKI"},                 // USB_PRODUCT_ZUIKI_EVOTOP_AXIS_DINPUT
    };
    // Several rows may share a driver text, but a pair should stand only once, as a later
    // duplicate would never be reached.
    for (const auto &device : devices) {
        if (device.vendor == vendor && device.product == product) {
            // Points to a string literal, which lives as long as the program, so the caller may
            // keep it and must not free it.
            return device.driver;
        }
    }
    // A known vendor with an unlisted product also ends here: 0x2dc8 with 0x6012 gives "8BitDo",
    // with 0x0001 null. driver_name() then falls back to plain "HIDAPI", and building a
    // std::string from the result needs a null test first.
    return nullptr;
}

} // namespace input_report

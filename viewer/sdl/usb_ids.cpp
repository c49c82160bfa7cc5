/*
 * Looks up a maker's name by USB vendor id, and answers two questions about ids that need no
 * table.
 */
#include "usb_ids.h"

namespace input_report {

// Scans the table from the top and returns the first match. A maker may hold several ids, as
// PowerA does, but each id should appear once, since a later duplicate would never be reached. Ids
// are compared as 32-bit numbers, so a vendor above 0xffff matches nothing instead of being cut
// down to a known id.
std::string vendor_name(std::uint32_t vendor)
{
    static const struct {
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
        {0x2dc8, "8BitDo"},
        {0x2e24, "Hyperkin"},
        {0x3285, "Nacon"},
        {0x33df, "Mayflash"},
        {0x3537, "GameSir"},
        {0x358a, "Backbone"},
    };
    for (const auto &maker : makers) {
        if (maker.id == vendor) {
            return maker.name;
        }
    }
    return "";
}

bool is_steam_virtual_gamepad(std::uint32_t vendor, std::uint32_t product)
{
    // Both ids must match, so another Valve product is not taken for the virtual gamepad.
    return vendor == usb_vendor_valve && product == usb_product_steam_virtual_gamepad;
}

bool is_sony_or_nintendo(std::uint32_t vendor)
{
    return vendor == usb_vendor_sony || vendor == usb_vendor_nintendo;
}

} // namespace input_report

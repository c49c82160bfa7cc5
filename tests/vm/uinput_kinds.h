/* The shapes of the evdev devices the VM tests emulate through uinput:
 * what uinput_devices creates, and what the tests expect SDL to see. */
#ifndef UINPUT_KINDS_H
#define UINPUT_KINDS_H

#include <linux/input.h>
#include <string.h>

/* The USB ids no product in SDL's tables has, for devices SDL knows nothing
 * of: vendor 0x1209 hands out product ids openly. */
#define OPEN_VENDOR 0x1209

struct axis {
    int code, minimum, maximum, rest, fuzz;
};

/* A device shape. Buttons and axes are listed in the order SDL's evdev
 * driver numbers them (by code, buttons from BTN_JOYSTICK up; hats apart),
 * so a script's index is an index into these lists. */
struct kind {
    const char *name; /* the script's */
    const char *product_name;
    unsigned short vendor, product, version;
    int buttons[16];
    int button_count;
    struct axis axes[8];
    int axis_count;
    int hats; /* ABS_HAT0X/Y, each -1 to 1 */
};

static const struct kind kinds[] = {
    /* As the kernel's xpad driver makes a wired Xbox 360 pad: 8-bit
     * triggers and the D-pad as a hat, with no fuzz (a fuzz larger than a
     * step swallows the change), the sticks with the driver's fuzz. */
    {"xbox360",
     "Microsoft X-Box 360 pad",
     0x045e,
     0x028e,
     0x0114,
     {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_SELECT, BTN_START, BTN_MODE,
      BTN_THUMBL, BTN_THUMBR},
     11,
     {{ABS_X, -32768, 32767, 0, 16},
      {ABS_Y, -32768, 32767, 0, 16},
      {ABS_Z, 0, 255, 0, 0},
      {ABS_RX, -32768, 32767, 0, 16},
      {ABS_RY, -32768, 32767, 0, 16},
      {ABS_RZ, 0, 255, 0, 0}},
     6,
     1},
    /* A cheap USB pad as the kernel's generic HID driver makes it: joystick
     * buttons (no BTN_GAMEPAD, so SDL makes it no mapping of its own) and
     * 8-bit axes centred at 128. */
    {"generic",
     "Open Test USB Gamepad",
     OPEN_VENDOR,
     0x0001,
     0x0110,
     {BTN_TRIGGER, BTN_THUMB, BTN_THUMB2, BTN_TOP, BTN_TOP2, BTN_PINKIE, BTN_BASE, BTN_BASE2,
      BTN_BASE3, BTN_BASE4, BTN_BASE5, BTN_BASE6},
     12,
     {{ABS_X, 0, 255, 128, 0},
      {ABS_Y, 0, 255, 128, 0},
      {ABS_Z, 0, 255, 128, 0},
      {ABS_RZ, 0, 255, 128, 0}},
     4,
     1},
    /* A wheel whose pedals rest at the end of their range, released at the
     * top as many wheels report them, and a 10-bit wheel centred. */
    {"wheel",
     "Open Test Racing Wheel",
     OPEN_VENDOR,
     0x0002,
     0x0100,
     {BTN_TRIGGER, BTN_THUMB, BTN_THUMB2, BTN_TOP, BTN_TOP2, BTN_PINKIE, BTN_BASE, BTN_BASE2},
     8,
     {{ABS_X, 0, 1023, 512, 0},
      {ABS_Y, 0, 255, 255, 0},
      {ABS_Z, 0, 255, 255, 0},
      {ABS_RZ, 0, 255, 255, 0}},
     4,
     1},
};

/* The kind a script names; NULL for one of another emulator. */
static inline const struct kind *find_kind(const char *name)
{
    for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
        if (name && strcmp(kinds[i].name, name) == 0) {
            return &kinds[i];
        }
    }
    return NULL;
}

#endif

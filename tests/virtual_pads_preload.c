/*
 * Controllers for input_report run as a process: loaded into it with
 * LD_PRELOAD, this attaches three virtual joysticks through SDL once SDL is
 * up, and plays a short script on them, one step per pass of the program's
 * loop (counted by its SDL_Delay calls), so that the program records and
 * shows them as it would real ones. A fourth comes after the start.
 *
 * What the script leaves, and the program's closing lines say:
 *   Demo Pad     not used: Y, leftstick, right stick;
 *                not all the way: left stick down, righttrigger (half way)
 *   Demo PS Pad  everything used
 *   Demo Stick   not used: button 2, button 3, button 4, axis 1, axis 2;
 *                not all the way: hat 0 down/left
 *   Late Pad     connected too late
 */
#define _GNU_SOURCE
#include <SDL3/SDL.h>

#include <dlfcn.h>

enum { demo_pad, demo_ps_pad, demo_stick, pads };

/* Makers whose face buttons SDL knows the labels of: A/B/X/Y and
   Cross/Circle/Square/Triangle. */
enum { microsoft = 0x045e, xbox_360 = 0x028e, sony = 0x054c, dualshock_4 = 0x09cc };

static SDL_JoystickID ids[pads];

static SDL_JoystickID attach(const char *name, SDL_JoystickType type, int axes, int buttons,
                             int hats, Uint16 vendor, Uint16 product)
{
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = (Uint16)type;
    desc.naxes = (Uint16)axes;
    desc.nbuttons = (Uint16)buttons;
    desc.nhats = (Uint16)hats;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    return SDL_AttachVirtualJoystick(&desc);
}

static void buttons(SDL_Joystick *joystick, int count, bool down, int skipped, int also_skipped)
{
    for (int button = 0; button < count; ++button) {
        if (button != skipped && button != also_skipped) {
            SDL_SetJoystickVirtualButton(joystick, button, down);
        }
    }
}

/* The values set at one pass reach SDL at the next pass's update. */
static void play(int pass)
{
    SDL_Joystick *pad = SDL_GetJoystickFromID(ids[demo_pad]);
    SDL_Joystick *ps_pad = SDL_GetJoystickFromID(ids[demo_ps_pad]);
    SDL_Joystick *stick = SDL_GetJoystickFromID(ids[demo_stick]);
    if (!pad || !ps_pad || !stick) {
        return;
    }
    switch (pass) {
    case 1:
        buttons(pad, 15, true, 3, 7);
        SDL_SetJoystickVirtualAxis(pad, 0, -32768);
        SDL_SetJoystickVirtualAxis(pad, 1, -32768);
        SDL_SetJoystickVirtualAxis(pad, 4, 32767);
        /* Half way: 0 is at rest, as SDL reads a pad it has not read yet. */
        SDL_SetJoystickVirtualAxis(pad, 5, 1);
        buttons(ps_pad, 15, true, -1, -1);
        for (int axis = 0; axis < 6; ++axis) {
            SDL_SetJoystickVirtualAxis(ps_pad, axis, axis < 4 ? -32768 : 32767);
        }
        buttons(stick, 2, true, -1, -1);
        SDL_SetJoystickVirtualAxis(stick, 0, 32767);
        SDL_SetJoystickVirtualHat(stick, 0, SDL_HAT_UP);
        break;
    case 2:
        buttons(pad, 15, false, -1, -1);
        SDL_SetJoystickVirtualAxis(pad, 0, 32767);
        buttons(ps_pad, 15, false, -1, -1);
        for (int axis = 0; axis < 4; ++axis) {
            SDL_SetJoystickVirtualAxis(ps_pad, axis, 32767);
        }
        SDL_SetJoystickVirtualHat(stick, 0, SDL_HAT_RIGHT);
        break;
    case 3:
        for (int axis = 0; axis < 4; ++axis) {
            SDL_SetJoystickVirtualAxis(pad, axis, 0);
            SDL_SetJoystickVirtualAxis(ps_pad, axis, 0);
        }
        SDL_SetJoystickVirtualHat(stick, 0, SDL_HAT_CENTERED);
        break;
    case 6:
        attach("Late Pad", SDL_JOYSTICK_TYPE_GAMEPAD, 6, 15, 0, microsoft, xbox_360);
        break;
    default:
        break;
    }
}

bool SDL_Init(SDL_InitFlags flags)
{
    bool (*sdl_init)(SDL_InitFlags);
    *(void **)&sdl_init = dlsym(RTLD_NEXT, "SDL_Init"); /* POSIX's way to a function */
    if (!sdl_init || !sdl_init(flags)) {
        return false;
    }
    ids[demo_pad] = attach("Demo Pad", SDL_JOYSTICK_TYPE_GAMEPAD, 6, 15, 0, microsoft, xbox_360);
    ids[demo_ps_pad] =
        attach("Demo PS Pad", SDL_JOYSTICK_TYPE_GAMEPAD, 6, 15, 0, sony, dualshock_4);
    ids[demo_stick] = attach("Demo Stick", SDL_JOYSTICK_TYPE_UNKNOWN, 3, 5, 1, 0x1234, 0x5678);
    return true;
}

void SDL_Delay(Uint32 ms)
{
    static int passes;
    void (*sdl_delay)(Uint32);
    *(void **)&sdl_delay = dlsym(RTLD_NEXT, "SDL_Delay");
    play(++passes);
    if (sdl_delay) {
        sdl_delay(ms);
    }
}

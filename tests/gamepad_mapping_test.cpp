// The viewer's reading of gamepad mappings against SDL's own: each mapping
// is given to SDL for a virtual joystick, and the mapping text SDL then
// reports, as a recorder would write it, must read into the bindings SDL
// gives for the opened gamepad.

#include "report_file.h"
#include "sdl/gamepad_mapping.h"

#include <string>
#include <vector>

namespace {

using GamepadMapping = SdlTest;

std::string described(const SDL_GamepadBinding &binding)
{
    std::string text;
    switch (binding.input_type) {
    case SDL_GAMEPAD_BINDTYPE_BUTTON:
        text = "b" + std::to_string(binding.input.button);
        break;
    case SDL_GAMEPAD_BINDTYPE_AXIS:
        text = "a" + std::to_string(binding.input.axis.axis) + "[" +
               std::to_string(binding.input.axis.axis_min) + "," +
               std::to_string(binding.input.axis.axis_max) + "]";
        break;
    case SDL_GAMEPAD_BINDTYPE_HAT:
        text = "h" + std::to_string(binding.input.hat.hat) + "." +
               std::to_string(binding.input.hat.hat_mask);
        break;
    default:
        text = "?";
    }
    text += " -> ";
    if (binding.output_type == SDL_GAMEPAD_BINDTYPE_BUTTON) {
        return text + "button " + std::to_string(binding.output.button);
    }
    return text + "axis " + std::to_string(binding.output.axis.axis) + "[" +
           std::to_string(binding.output.axis.axis_min) + "," +
           std::to_string(binding.output.axis.axis_max) + "]";
}

std::vector<std::string> described(const SDL_GamepadBinding *bindings, int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        texts.push_back(described(bindings[i]));
    }
    return texts;
}

TEST_F(GamepadMapping, ReadAsSdlReadsIt)
{
    // Forms from real controllers' mappings, after the GUID and the name.
    const char *const mappings[] = {
        // A pad through XInput.
        "a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b10,"
        "leftshoulder:b4,leftstick:b8,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,"
        "rightstick:b9,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Windows,",
        // A d-pad on a half-axis pair, and inverted axes.
        "a:b1,b:b2,dpdown:+a5,dpleft:-a4,dpright:+a4,dpup:-a5,leftx:a0,lefty:a1~,rightx:a2,"
        "righty:a3~,start:b9,",
        // Triggers on buttons, and triggers sharing one axis.
        "a:b0,lefttrigger:b6,righttrigger:b7,leftx:a0,",
        "a:b0,lefttrigger:+a2,righttrigger:-a2,leftx:a0,",
        "a:b0,lefttrigger:a2~,righttrigger:a5,",
        // A stick driven by a hat, half by half.
        "a:b0,-leftx:h0.8,+leftx:h0.2,-lefty:h0.1,+lefty:h0.4,",
        // Spaces, back, paddles, misc and touchpad.
        "a: b0, b :b1,misc1:b11,paddle1:b12,paddle2:b13,touchpad:b14,misc2:b15,",
        // Made for button labels: SDL swaps the face buttons when it adds it.
        "a:b0,b:b1,x:b2,y:b3,hint:SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,",
        // A type field, and an element that is not a control.
        "a:b0,b:b1,type:ps4,leftx:a0,face:abxy,back:x9,",
        // A side too long for SDL's buffer ends the reading.
        "a:b0,b:b1,thisnameislongerthantwenty:b2,x:b3,",
    };
    for (const char *elements : mappings) {
        const SDL_JoystickID id =
            attach({.type = SDL_JOYSTICK_TYPE_UNKNOWN, .axes = 8, .buttons = 20, .hats = 1});
        char guid[40];
        SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), guid, sizeof guid);
        ASSERT_GE(SDL_AddGamepadMapping((std::string(guid) + ",Pad," + elements).c_str()), 0)
            << SDL_GetError();
        char *recorded = SDL_GetGamepadMappingForID(id);
        ASSERT_NE(recorded, nullptr) << elements;
        SDL_Gamepad *gamepad = SDL_OpenGamepad(id);
        ASSERT_NE(gamepad, nullptr) << SDL_GetError();
        int count = 0;
        SDL_GamepadBinding **sdl = SDL_GetGamepadBindings(gamepad, &count);
        EXPECT_GT(count, 0) << "SDL read no binding from " << recorded;
        std::vector<SDL_GamepadBinding> expected;
        for (int i = 0; i < count; ++i) {
            expected.push_back(*sdl[i]);
        }
        const std::vector<SDL_GamepadBinding> read = input_report::gamepad_bindings(recorded);
        EXPECT_EQ(described(read.data(), static_cast<int>(read.size())),
                  described(expected.data(), count))
            << recorded;
        SDL_free(sdl);
        SDL_free(recorded);
        SDL_CloseGamepad(gamepad);
        SDL_DetachVirtualJoystick(id);
        attached.pop_back();
    }
}

} // namespace

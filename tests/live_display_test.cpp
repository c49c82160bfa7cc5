// What the player at a terminal reads: the live lines and the closing lines,
// from what virtual joysticks do through real SDL during a recording.

#include "device_progress.h"
#include "live_lines.h"
#include "report_file.h"
#include "report_format.h"

#include <functional>

namespace {

// Labels on the face buttons follow the maker, which SDL reads from these.
constexpr Uint16 xbox_vendor = 0x045e;
constexpr Uint16 xbox_360_product = 0x028e;
constexpr Uint16 sony_vendor = 0x054c;
constexpr Uint16 dualshock_4_product = 0x09cc;

// Every button of SDL's gamepad up to the d-pad, both sticks and triggers.
constexpr Uint16 gamepad_buttons = 15;
constexpr Uint16 gamepad_axes = 6;
constexpr int leftx = 0, lefty = 1, rightx = 2, righty = 3, lefttrigger = 4, righttrigger = 5;

class LiveDisplay : public SdlTest {
  protected:
    Device gamepad(const char *name, Uint16 vendor = xbox_vendor,
                   Uint16 product = xbox_360_product) const
    {
        Device device;
        device.name = name;
        device.axes = gamepad_axes;
        device.buttons = gamepad_buttons;
        device.hats = 0;
        device.vendor = vendor;
        device.product = product;
        return device;
    }

    static void axis(SDL_Joystick *joystick, int index, Sint16 value)
    {
        SDL_SetJoystickVirtualAxis(joystick, index, value);
        SDL_UpdateJoysticks();
    }

    static void hat(SDL_Joystick *joystick, Uint8 value)
    {
        SDL_SetJoystickVirtualHat(joystick, 0, value);
        SDL_UpdateJoysticks();
    }

    // Every button pressed, each stick pushed all four ways, the left
    // trigger pulled all the way and the right one to `right_trigger`.
    static void use_all(SDL_Joystick *gamepad, Sint16 right_trigger)
    {
        for (int button = 0; button < gamepad_buttons; ++button) {
            press(gamepad, button, true);
        }
        for (int stick_axis : {leftx, lefty, rightx, righty}) {
            axis(gamepad, stick_axis, -32768);
            axis(gamepad, stick_axis, 32767);
        }
        axis(gamepad, lefttrigger, 32767);
        axis(gamepad, righttrigger, right_trigger);
    }

    // Everything SDL queued, taken in as the program's loop does.
    static void drain(Progress &progress)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            progress.see(event);
        }
    }

    // The devices this test attached, in case SDL lists others.
    std::vector<DeviceProgress> ours(const Progress &progress) const
    {
        std::vector<DeviceProgress> devices;
        for (const DeviceProgress &device : progress.devices()) {
            if (std::find(attached.begin(), attached.end(), device.id) != attached.end()) {
                devices.push_back(device);
            }
        }
        return devices;
    }
};

std::string lines_text(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines) {
        text += "[" + line + "]\n";
    }
    return text;
}

TEST_F(LiveDisplay, WhatEachDeviceHasShown)
{
    using Joysticks = std::vector<SDL_Joystick *>;
    const struct {
        const char *what;
        std::vector<Device> devices;
        std::function<void(const Joysticks &)> play;
        int width;
        std::vector<std::string> live;
        std::vector<std::string> closing;
    } cases[] = {
        {"a gamepad nobody touched: SDL's names, the face buttons' labels",
         {gamepad("Test Pad")},
         [](const Joysticks &) {},
         80,
         {"  Test Pad  0/19 done, to do: A, B, X, Y, back, guide, start, 12 more"},
         {"Test Pad: not used: A, B, X, Y, back, guide, start, leftstick, rightstick, "
          "leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright, left stick, right stick, "
          "lefttrigger, righttrigger."}},
        {"a PlayStation pad's labels; a pressed button is done",
         {gamepad("PS Pad", sony_vendor, dualshock_4_product)},
         [](const Joysticks &pads) {
             press(pads[0], 0, true);
             press(pads[0], 0, false);
         },
         80,
         {"  PS Pad  1/19 done, to do: Circle, Square, Triangle, back, guide, 13 more"},
         {"PS Pad: not used: Circle, Square, Triangle, back, guide, start, leftstick, "
          "rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright, left stick, "
          "right stick, lefttrigger, righttrigger."}},
        {"sticks and triggers count only near full travel; a stick shows what it misses",
         {gamepad("Test Pad")},
         [](const Joysticks &pads) {
             axis(pads[0], leftx, -32768);
             axis(pads[0], leftx, 32767);
             axis(pads[0], lefty, -32768);
             axis(pads[0], rightx, near_full_travel - 1);
             axis(pads[0], righty, -near_full_travel);
             axis(pads[0], lefttrigger, 32767);
             axis(pads[0], righttrigger, 1); // half way
         },
         80,
         {"  Test Pad  1/19 done, to do: A, B, X, Y, back, guide, start, 11 more"},
         {"Test Pad: not used: A, B, X, Y, back, guide, start, leftstick, rightstick, "
          "leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright; not all the way: left "
          "stick down, right stick down/left/right, righttrigger."}},
        {"a stick pushed a quarter of its travel was touched, a trigger out of its rest zone",
         {gamepad("Test Pad")},
         [](const Joysticks &pads) {
             axis(pads[0], leftx, touched_travel - 1);
             axis(pads[0], righty, touched_travel);
             axis(pads[0], lefttrigger, -24000);  // an eighth of its travel
             axis(pads[0], righttrigger, -26000); // a tenth: inside its rest zone
         },
         80,
         {"  Test Pad  0/19 done, to do: A, B, X, Y, back, guide, start, 12 more"},
         {"Test Pad: not used: A, B, X, Y, back, guide, start, leftstick, rightstick, "
          "leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright, left stick, righttrigger; "
          "not all the way: right stick, lefttrigger."}},
        {"everything used",
         {gamepad("Test Pad")},
         [](const Joysticks &pads) { use_all(pads[0], 32767); },
         80,
         {"  Test Pad  all 19 done"},
         {"Test Pad: everything used."}},
        {"everything but a trigger taken all the way",
         {gamepad("Test Pad")},
         [](const Joysticks &pads) { use_all(pads[0], 1); },
         80,
         {"  Test Pad  18/19 done, to do: righttrigger"},
         {"Test Pad: not all the way: righttrigger."}},
        {"a trigger reading 0, as one SDL has not read yet, at rest as the viewer has it",
         {gamepad("Test Pad")},
         [](const Joysticks &pads) { use_all(pads[0], 0); },
         80,
         {"  Test Pad  18/19 done, to do: righttrigger"},
         {"Test Pad: not used: righttrigger."}},
        {"an unmapped joystick: counts of buttons, axes and hat directions",
         {{"Flight Stick", SDL_JOYSTICK_TYPE_UNKNOWN, 3, 5, 1}},
         [](const Joysticks &pads) {
             press(pads[0], 0, true);
             press(pads[0], 2, true);
             axis(pads[0], 1, axis_moved);
             axis(pads[0], 2, axis_moved - 1);
             hat(pads[0], SDL_HAT_UP);
             hat(pads[0], SDL_HAT_RIGHTDOWN);
         },
         80,
         {"  Flight Stick  buttons 2/5, axes 1/3, hat directions 3/4"},
         {"Flight Stick: not used: button 1, button 3, button 4, axis 0, axis 2; not all the "
          "way: hat 0 left."}},
        {"long names cut on a character's boundary, wide characters taking two columns",
         {gamepad("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
                  "\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
                  "\xa9\xc3\xa9\xc3\xa9\xc3\xa9"),
          gamepad("\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6"
                  "\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84")},
         [](const Joysticks &) {},
         80,
         {"  \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
          "\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9...  0/19 done, to "
          "do: A, B, X, Y, back, guide, 13 more",
          "  \xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b"
          "\xe6\x9f\x84\xe6\x89\x8b...   0/19 done, to do: A, B, X, Y, back, guide, 13 more"},
         {}},
        {"control characters and bytes that are not UTF-8 shown safely",
         {gamepad("Evil\x1b[2J\r\xc2\x9b\xff")},
         [](const Joysticks &) {},
         80,
         {"  Evil\\x1b[2J\\x0d\\u009b\xef\xbf\xbd  0/19 done, to do: A, B, X, Y, back, guide, 13 "
          "more"},
         {"Evil\\x1b[2J\\x0d\\u009b\xef\xbf\xbd: not used: A, B, X, Y, back, guide, start, "
          "leftstick, rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright, left "
          "stick, right stick, lefttrigger, righttrigger."}},
        {"more than four devices: the first four and how many more",
         {gamepad("Pad 1"), gamepad("Pad 2"), gamepad("Pad 3"), gamepad("Pad 4"), gamepad("Pad 5"),
          gamepad("Pad 6")},
         [](const Joysticks &) {},
         80,
         {"  Pad 1  0/19 done, to do: A, B, X, Y, back, guide, start, leftstick, 11 more",
          "  Pad 2  0/19 done, to do: A, B, X, Y, back, guide, start, leftstick, 11 more",
          "  Pad 3  0/19 done, to do: A, B, X, Y, back, guide, start, leftstick, 11 more",
          "  Pad 4  0/19 done, to do: A, B, X, Y, back, guide, start, leftstick, 11 more",
          "  and 2 more"},
         {}},
        {"a narrow terminal: every line still fits",
         {gamepad("Test Pad"), {"Flight Stick", SDL_JOYSTICK_TYPE_UNKNOWN, 3, 5, 1}},
         [](const Joysticks &) {},
         40,
         {"  Test Pad      0/19 done", "  Flight Stick  buttons 0/5, axes 0/..."},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const Device &device : c.devices) {
            attach(device);
        }
        ASSERT_TRUE(launcher_input_report_start(report_path("r.jsonl").c_str(), nullptr, nullptr,
                                                nullptr, 30000));
        Progress progress;
        drain(progress);
        Joysticks joysticks;
        for (SDL_JoystickID id : attached) {
            joysticks.push_back(SDL_GetJoystickFromID(id));
        }
        c.play(joysticks);
        drain(progress);

        const std::vector<DeviceProgress> devices = ours(progress);
        EXPECT_EQ(lines_text(device_lines(devices, c.width)), lines_text(c.live));
        if (!c.closing.empty()) {
            EXPECT_EQ(lines_text(closing_lines(devices)), lines_text(c.closing));
        }

        launcher_input_report_stop(nullptr);
        for (SDL_JoystickID id : attached) {
            SDL_DetachVirtualJoystick(id);
        }
        attached.clear();
        drain(progress);
    }
}

// A joystick connected after the start is not recorded: the player is told
// to run the program again with it connected.
TEST_F(LiveDisplay, PluggedInTooLate)
{
    attach(gamepad("Test Pad"));
    ASSERT_TRUE(launcher_input_report_start(report_path("r.jsonl").c_str(), nullptr, nullptr,
                                            nullptr, 30000));
    Progress progress;
    attach(gamepad("Late Pad"));
    drain(progress);

    const std::vector<DeviceProgress> devices = ours(progress);
    EXPECT_EQ(lines_text(device_lines(devices, 80)),
              lines_text({"  Test Pad  0/19 done, to do: A, B, X, Y, back, guide, start, 12 more",
                          "  Late Pad  not recorded (too late): run again with it connected"}));
    ASSERT_EQ(closing_lines(devices).size(), 2u);
    // "Late Pad: " and the words fit the 79 columns a console shows unwrapped.
    EXPECT_EQ(closing_lines(devices)[1],
              "Late Pad: connected too late, not recorded. Run again with it connected.");
}

// A console that cannot move its cursor redraws one line: the countdown,
// then each device in a few words, as many as fit.
TEST_F(LiveDisplay, OneLineWhereTheCursorDoesNotMove)
{
    attach(gamepad("Test Pad"));
    attach({"Flight Stick", SDL_JOYSTICK_TYPE_UNKNOWN, 3, 5, 1});
    attach(gamepad("\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6"
                   "\x89\x8b\xe6\x9f\x84"));
    ASSERT_TRUE(launcher_input_report_start(report_path("r.jsonl").c_str(), nullptr, nullptr,
                                            nullptr, 30000));
    Progress progress;
    attach(gamepad("Late Pad"));
    press(SDL_GetJoystickFromID(attached[0]), 0, true);
    hat(SDL_GetJoystickFromID(attached[1]), SDL_HAT_UP);
    drain(progress);

    const std::vector<DeviceProgress> devices = ours(progress);
    ASSERT_EQ(devices.size(), 4u);
    const struct {
        std::vector<DeviceProgress> devices;
        int width;
        std::string line;
    } cases[] = {
        {{devices[1], devices[3]},
         80,
         "Recording: 8 s left  Flight Stick 1/12, Late Pad not recorded"},
        {devices, 80,
         "Recording: 8 s left  Test Pad 1/19, Flight Stick 1/12, "
         "\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84... 0/19, 1 more"},
        {devices, 60, "Recording: 8 s left  Test Pad 1/19, 3 more"},
        {devices, 40, "Recording: 8 s left"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(countdown_with_progress(c.devices, 8, c.width), c.line) << "width " << c.width;
    }
    EXPECT_EQ(nothing_found_news(devices), "");
    EXPECT_EQ(countdown_with_progress({}, 8, 80), "Recording: 8 s left");
    EXPECT_EQ(nothing_found_news({}),
              "No controller found. Connect the controller, then run input_report again.");
}

// Past the joysticks the recording holds open, one listed at the start is
// not recorded, and its lines say so.
TEST_F(LiveDisplay, PastTheJoysticksTheRecordingHolds)
{
    for (int i = 0; i <= INPUT_REPORT_MAX_HELD_JOYSTICKS; ++i) {
        attach();
    }
    ASSERT_TRUE(launcher_input_report_start(report_path("r.jsonl").c_str(), nullptr, nullptr,
                                            nullptr, 30000));
    Progress progress;
    drain(progress);

    const std::vector<DeviceProgress> devices = ours(progress);
    ASSERT_EQ(devices.size(), attached.size());
    EXPECT_EQ(devices.front().state, DeviceProgress::recorded);
    EXPECT_EQ(devices.back().state, DeviceProgress::not_opened);
    EXPECT_EQ(closing_lines(devices).back(), "Test Pad: could not be opened, not recorded.");
}

// Devices that are not recorded: only where none was listed at the start is
// the player told that no controller was found.
TEST(LiveLinesText, DevicesNotRecorded)
{
    const std::string nothing_found =
        "No controller found. Connect the controller, then run input_report again.";
    const auto device = [](const char *name, DeviceProgress::State state) {
        DeviceProgress device;
        device.name = name;
        device.state = state;
        return device;
    };
    const DeviceProgress late = device("Late Pad", DeviceProgress::late);
    const DeviceProgress not_opened = device("Pad 65", DeviceProgress::not_opened);
    const struct {
        const char *what;
        std::vector<DeviceProgress> devices;
        std::vector<std::string> live;
        std::vector<std::string> closing;
    } cases[] = {
        {"no device", {}, {"  " + nothing_found}, {nothing_found}},
        {"only one that came too late",
         {late},
         {"  " + nothing_found, "  Late Pad  not recorded (too late): run again with it connected"},
         {nothing_found,
          "Late Pad: connected too late, not recorded. Run again with it connected."}},
        {"one listed at the start that the recording could not open",
         {not_opened},
         {"  Pad 65  could not be opened: not recorded"},
         {"Pad 65: could not be opened, not recorded."}},
        {"both",
         {not_opened, late},
         {"  Pad 65    could not be opened: not recorded",
          "  Late Pad  not recorded (too late): run again with it connected"},
         {"Pad 65: could not be opened, not recorded.",
          "Late Pad: connected too late, not recorded. Run again with it connected."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines_text(device_lines(c.devices, 80)), lines_text(c.live));
        EXPECT_EQ(lines_text(closing_lines(c.devices)), lines_text(c.closing));
    }
}

TEST(LiveLinesText, Countdown)
{
    EXPECT_EQ(seconds_left_line(30), "Recording: 30 s left");
}

} // namespace

// What the player at a terminal reads: the live lines and the closing lines,
// from what virtual joysticks do through real SDL during a recording.

#include "device_progress.h"
#include "live_lines.h"
#include "report_file.h"
#include "report_format.h"

#include <clocale>
#include <cwchar>
#include <functional>

namespace {

// Labels on the face buttons follow the maker, which SDL reads from these.
constexpr Uint16 xbox_vendor = 0x045e;
constexpr Uint16 xbox_360_product = 0x028e;
constexpr Uint16 sony_vendor = 0x054c;
constexpr Uint16 dualshock_4_product = 0x09cc;
constexpr Uint16 gamecube_adapter_vendor = 0x0926; // Cyber Gadget's, in SDL's list of GameCube pads
constexpr Uint16 gamecube_adapter_product = 0x8888;

// Every button of SDL's gamepad up to the d-pad, both sticks and triggers.
constexpr Uint16 gamepad_buttons = 15;
// With the fifteen buttons these six axes give the 18 controls the expected lines count. The two
// sticks take two axes apiece and the triggers one apiece, which makes four controls, and fourteen
// buttons are added to them. The guide button is pressed by `use_all` but is not among the
// controls the lines ask for.
constexpr Uint16 gamepad_axes = 6;
// The order is that of SDL_GamepadAxis, so a raw axis index of the virtual pad is also the gamepad
// axis it drives. Changing the order would make the cases move one control and expect another.
constexpr int leftx = 0, lefty = 1, rightx = 2, righty = 3, lefttrigger = 4, righttrigger = 5;

// Drives real SDL with virtual joysticks and checks the text made from it. A test attaches devices
// through SdlTest, starts a recording, creates a Progress, moves the joysticks, drains SDL's queue
// into the Progress, and compares the lines built from what `ours` returns. A device attached
// before the start is expected to be recorded, and one attached after it to be reported as late,
// so the order of those calls is part of what is tested.
class LiveDisplay : public SdlTest {
  protected:
    // Only fills in a description; nothing reaches SDL until the test passes it to `attach`. The
    // default ids are an Xbox 360 pad's, which is why the plain cases expect A, B, X, Y, Back and
    // Start.
    Device gamepad(const char *name, Uint16 vendor = xbox_vendor,
                   Uint16 product = xbox_360_product) const
    {
        Device device;
        device.name = name;
        device.axes = gamepad_axes;
        device.buttons = gamepad_buttons;
        // No hat, because the d-pad is already among the fifteen buttons, as the last four of
        // them.
        device.hats = 0;
        device.vendor = vendor;
        device.product = product;
        return device;
    }

    // Setting a virtual axis only stores the value, and SDL_UpdateJoysticks turns it into an
    // event. Updating after each change keeps two values in a row apart: without it, a push to
    // -32768 followed by one to 32767 would reach the Progress as the second alone.
    static void axis(SDL_Joystick *joystick, int index, Sint16 value)
    {
        SDL_SetJoystickVirtualAxis(joystick, index, value);
        SDL_UpdateJoysticks();
    }

    static void hat(SDL_Joystick *joystick, Uint8 value)
    {
        // The hat index is fixed at 0, so this serves only devices attached with a hat, such as
        // the flight stick. `value` may join two directions, as SDL_HAT_RIGHTDOWN does.
        SDL_SetJoystickVirtualHat(joystick, 0, value);
        SDL_UpdateJoysticks();
    }

    // Every button pressed, each stick pushed all four ways, the left
    // trigger pulled all the way and the right one to `right_trigger`.
    static void use_all(SDL_Joystick *gamepad, Sint16 right_trigger)
    {
        // The buttons are left held down. A press is enough to count as done, so no release is
        // needed here.
        for (int button = 0; button < gamepad_buttons; ++button) {
            press(gamepad, button, true);
        }
        // The two ends of an axis are two directions of its stick, so both axes of a stick must go
        // to both ends before that stick is done.
        for (int stick_axis : {leftx, lefty, rightx, righty}) {
            axis(gamepad, stick_axis, -32768);
            axis(gamepad, stick_axis, 32767);
        }
        axis(gamepad, lefttrigger, 32767);
        // The caller picks the last value to decide how the pad ends up: 32767 completes it, 1
        // leaves the trigger touched but short of full travel, and 0 leaves it counted as not
        // used.
        axis(gamepad, righttrigger, right_trigger);
    }

    // Everything SDL queued, taken in as the program's loop does.
    static void drain(Progress &progress)
    {
        SDL_Event event;
        // Runs until the queue is empty. Joystick changes reach the Progress only through here, so
        // a test must drain after it moves something and before it reads the devices.
        while (SDL_PollEvent(&event)) {
            progress.see(event);
        }
    }

    // The devices this test attached, in case SDL lists others.
    std::vector<DeviceProgress> ours(const Progress &progress) const
    {
        // Copies the matching devices in the order the Progress lists them. Tests that index the
        // result or take its front and back rely on that being the order of attachment.
        std::vector<DeviceProgress> devices;
        for (const DeviceProgress &device : progress.devices()) {
            if (std::find(attached.begin(), attached.end(), device.id) != attached.end()) {
                devices.push_back(device);
            }
        }
        return devices;
    }
};

// Joins the lines into one string, so that a mismatch prints as readable text. The brackets make
// leading and trailing spaces visible and show where one line ends and the next begins.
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
    using lines = std::vector<std::string>;
    // The SDL the test runs with, as the program's names follow it.
    const bool knows_gamecube = SDL_GetVersion() >= SDL_VERSIONNUM(3, 4, 0);
    // A case attaches `devices`, lets `play` move them, then compares the live lines and the
    // closing lines at `width`. `play` receives the joysticks in the order of `devices`. An empty
    // `closing` means the closing lines are not compared, not that none are expected.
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
         {"  Test Pad  0/18 done, to do: A, B, X, Y, Back, Start, 12 more"},
         {"Test Pad: not used: A, B, X, Y, Back, Start, left stick click, right stick",
          "  click, left shoulder button, right shoulder button, D-pad up, D-pad down,",
          "  D-pad left, D-pad right, left stick, right stick, left trigger, right", "  trigger."}},
        {"a PlayStation pad's labels; a pressed button is done",
         {gamepad("PS Pad", sony_vendor, dualshock_4_product)},
         [](const Joysticks &pads) {
             // Button 0 is the bottom face button, the one missing from the expected list.
             // Releasing it does not undo the count: one is done, five are named and 12 more
             // follow, which makes 18.
             press(pads[0], 0, true);
             press(pads[0], 0, false);
         },
         80,
         {"  PS Pad  1/18 done, to do: Circle, Square, Triangle, Share, Options, 12 more"},
         {"PS Pad: not used: Circle, Square, Triangle, Share, Options, left stick click,",
          "  right stick click, left shoulder button, right shoulder button, D-pad up,",
          "  D-pad down, D-pad left, D-pad right, left stick, right stick, left trigger,",
          "  right trigger."}},
        {"a GameCube pad: SDL 3.4 knows the type (the face buttons' labels, Start), 3.2 does not",
         {gamepad("GC Pad", gamecube_adapter_vendor, gamecube_adapter_product)},
         [](const Joysticks &) {},
         80,
         knows_gamecube
             ? lines{"  GC Pad  0/18 done, to do: A, X, B, Y, left middle button, Start, 12 more"}
             : lines{"  GC Pad  0/18 done, to do: A, B, X, Y, left middle button, 13 more"},
         knows_gamecube
             ? lines{"GC Pad: not used: A, X, B, Y, left middle button, Start, left stick click,",
                     "  right stick click, left shoulder button, right shoulder button, D-pad up,",
                     "  D-pad down, D-pad left, D-pad right, left stick, right stick, left "
                     "trigger,",
                     "  right trigger."}
             : lines{"GC Pad: not used: A, B, X, Y, left middle button, right middle button, left",
                     "  stick click, right stick click, left shoulder button, right shoulder "
                     "button,",
                     "  D-pad up, D-pad down, D-pad left, D-pad right, left stick, right stick, "
                     "left",
                     "  trigger, right trigger."}},
        {"a pad of a type SDL does not know: its middle buttons by their place",
         {gamepad("Other Pad", 0x1234, 0x5678)},
         [](const Joysticks &) {},
         80,
         {"  Other Pad  0/18 done, to do: A, B, X, Y, left middle button, 13 more"},
         {"Other Pad: not used: A, B, X, Y, left middle button, right middle button, left",
          "  stick click, right stick click, left shoulder button, right shoulder button,",
          "  D-pad up, D-pad down, D-pad left, D-pad right, left stick, right stick, left",
          "  trigger, right trigger."}},
        {"sticks and triggers count only near full travel; a stick shows what it misses",
         {gamepad("Test Pad")},
         [](const Joysticks &pads) {
             // The left stick goes left, right and up (negative y is up), so only down is reported
             // as missing.
             axis(pads[0], leftx, -32768);
             axis(pads[0], leftx, 32767);
             axis(pads[0], lefty, -32768);
             // One short of the limit, so right is not reached, while the next line goes exactly
             // to the limit and reaches up. The closing line therefore names down, left and right
             // for the right stick. Together the two lines pin the limit as inclusive.
             axis(pads[0], rightx, near_full_travel - 1);
             axis(pads[0], righty, -near_full_travel);
             axis(pads[0], lefttrigger, 32767);
             axis(pads[0], righttrigger, 1); // half way
         },
         80,
         {"  Test Pad  1/18 done, to do: A, B, X, Y, Back, Start, 11 more"},
         {"Test Pad: not used: A, B, X, Y, Back, Start, left stick click, right stick",
          "  click, left shoulder button, right shoulder button, D-pad up, D-pad down,",
          "  D-pad left, D-pad right; not all the way: left stick down, right stick",
          "  down/left/right, right trigger."}},
        {"a stick pushed a quarter of its travel was touched, a trigger out of its rest zone",
         {gamepad("Test Pad")},
         [](const Joysticks &pads) {
             // One below the limit for being touched, so the left stick is listed as not used. The
             // right stick gets exactly the limit and moves to the "not all the way" part, without
             // directions because it has reached none of them.
             axis(pads[0], leftx, touched_travel - 1);
             axis(pads[0], righty, touched_travel);
             // A trigger's travel runs from -32768 to 32767, so -24000 is 8768 of 65535 steps,
             // about 13 percent, and counts as touched. The -26000 below is 6768 steps, about 10
             // percent, and still counts as rest.
             axis(pads[0], lefttrigger, -24000);  // an eighth of its travel
             axis(pads[0], righttrigger, -26000); // a tenth: inside its rest zone
         },
         80,
         {"  Test Pad  0/18 done, to do: A, B, X, Y, Back, Start, 12 more"},
         {"Test Pad: not used: A, B, X, Y, Back, Start, left stick click, right stick",
          "  click, left shoulder button, right shoulder button, D-pad up, D-pad down,",
          "  D-pad left, D-pad right, left stick, right trigger; not all the way: right",
          "  stick, left trigger."}},
        {"everything used",
         {gamepad("Test Pad")},
         [](const Joysticks &pads) { use_all(pads[0], 32767); },
         80,
         {"  Test Pad  all 18 done"},
         {"Test Pad: everything used."}},
        {"everything but a trigger taken all the way",
         {gamepad("Test Pad")},
         [](const Joysticks &pads) { use_all(pads[0], 1); },
         80,
         {"  Test Pad  17/18 done, to do: right trigger"},
         {"Test Pad: not all the way: right trigger."}},
        {"a trigger reading 0, as one SDL has not read yet, at rest as the viewer has it",
         {gamepad("Test Pad")},
         [](const Joysticks &pads) { use_all(pads[0], 0); },
         80,
         {"  Test Pad  17/18 done, to do: right trigger"},
         {"Test Pad: not used: right trigger."}},
        {"an unmapped joystick: counts of buttons, axes and hat directions",
         {{"Flight Stick", SDL_JOYSTICK_TYPE_UNKNOWN, 3, 5, 1}},
         [](const Joysticks &pads) {
             // Buttons 0 and 2 give 2/5 and leave 1, 3 and 4 in the closing line.
             press(pads[0], 0, true);
             press(pads[0], 2, true);
             // Axis 1 gets exactly the limit and counts; axis 2 stays one below it and does not.
             // Axis 0 is never moved, so the result is 1/3.
             axis(pads[0], 1, axis_moved);
             axis(pads[0], 2, axis_moved - 1);
             // Directions add up over time: up is kept when the hat moves on to right and down,
             // which makes 3/4 with only left missing. A partly used hat is listed under "not all
             // the way", as a stick is.
             hat(pads[0], SDL_HAT_UP);
             hat(pads[0], SDL_HAT_RIGHTDOWN);
         },
         80,
         {"  Flight Stick  buttons 2/5, axes 1/3, hat directions 3/4"},
         {"Flight Stick: not used: button 1, button 3, button 4, axis 0, axis 2; not all",
          "  the way: hat 0 left."}},
        {"long names cut on a character's boundary, wide characters taking two columns",
         {gamepad("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
                  "\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
                  "\xa9\xc3\xa9\xc3\xa9\xc3\xa9"),
          gamepad("\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6"
                  "\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84")},
         [](const Joysticks &) {},
         80,
         {"  \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
          "\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9...  0/18 done, to "
          "do: A, B, X, Y, Back, Start, 12 more",
          "  \xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b"
          "\xe6\x9f\x84\xe6\x89\x8b...   0/18 done, to do: A, B, X, Y, Back, Start, 12 more"},
         {}},
        {"control characters and bytes that are not UTF-8 shown safely",
         {gamepad("Evil\x1b[2J\r\xc2\x9b\xff")},
         [](const Joysticks &) {},
         80,
         {"  Evil\\x1b[2J\\x0d\\u009b\xef\xbf\xbd  0/18 done, to do: A, B, X, Y, Back, Start, 12 "
          "more"},
         {"Evil\\x1b[2J\\x0d\\u009b\xef\xbf\xbd: not used: A, B, X, Y, Back, Start, left stick "
          "click,",
          "  right stick click, left shoulder button, right shoulder button, D-pad up,",
          "  D-pad down, D-pad left, D-pad right, left stick, right stick, left trigger,",
          "  right trigger."}},
        {"more than four devices: the first four and how many more",
         {gamepad("Pad 1"), gamepad("Pad 2"), gamepad("Pad 3"), gamepad("Pad 4"), gamepad("Pad 5"),
          gamepad("Pad 6")},
         [](const Joysticks &) {},
         80,
         {"  Pad 1  0/18 done, to do: A, B, X, Y, Back, Start, left stick click, 11 more",
          "  Pad 2  0/18 done, to do: A, B, X, Y, Back, Start, left stick click, 11 more",
          "  Pad 3  0/18 done, to do: A, B, X, Y, Back, Start, left stick click, 11 more",
          "  Pad 4  0/18 done, to do: A, B, X, Y, Back, Start, left stick click, 11 more",
          "  and 2 more"},
         {}},
        {"a narrow terminal: every line still fits",
         {gamepad("Test Pad"), {"Flight Stick", SDL_JOYSTICK_TYPE_UNKNOWN, 3, 5, 1}},
         [](const Joysticks &) {},
         40,
         {"  Test Pad      0/18 done", "  Flight Stick  buttons 0/5, axes 0/..."},
         {}},
    };
    // The cases share one SDL session, so the end of the loop must leave no device, recording or
    // queued event behind for the next case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const Device &device : c.devices) {
            attach(device);
        }
        ASSERT_TRUE(launcher_input_report_start(report_path("r.jsonl").c_str(), nullptr, nullptr,
                                                nullptr, 30000));
        Progress progress;
        // Takes in what attaching the devices queued before anything is moved.
        drain(progress);
        Joysticks joysticks;
        for (SDL_JoystickID id : attached) {
            // SDL_GetJoystickFromID finds only joysticks that are already open, and this loop
            // opens none itself, so it comes after the start of the recording.
            joysticks.push_back(SDL_GetJoystickFromID(id));
        }
        c.play(joysticks);
        drain(progress);

        const std::vector<DeviceProgress> devices = ours(progress);
        EXPECT_EQ(lines_text(device_lines(devices, c.width)), lines_text(c.live));
        if (!c.closing.empty()) {
            EXPECT_EQ(lines_text(closing_lines(devices, c.width)), lines_text(c.closing));
        }

        // The recording ends while its joysticks are still attached, so detaching them is not part
        // of what it records.
        launcher_input_report_stop(nullptr);
        for (SDL_JoystickID id : attached) {
            SDL_DetachVirtualJoystick(id);
        }
        // The next case builds its joystick list from `attached`. An id left here would put a
        // detached device at `pads[0]`, and `play` would move the wrong one.
        attached.clear();
        // Detaching queues events as well. They go to this case's Progress, which is about to be
        // destroyed, so that the next one does not meet them.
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
    // Attached after the start and before the drain, so the Progress learns of this pad from an
    // event that came during the recording.
    attach(gamepad("Late Pad"));
    drain(progress);

    const std::vector<DeviceProgress> devices = ours(progress);
    EXPECT_EQ(lines_text(device_lines(devices, 80)),
              lines_text({"  Test Pad  0/18 done, to do: A, B, X, Y, Back, Start, 12 more",
                          "  Late Pad  not recorded (too late): run again with it connected"}));
    // "Late Pad: " and the words fit the 79 columns a console shows unwrapped.
    EXPECT_EQ(closing_lines(devices, 80).back(),
              "Late Pad: connected too late, not recorded. Run again with it connected.");
}

// A console that cannot move its cursor redraws one line: the countdown,
// then each device in a few words, as many as fit.
TEST_F(LiveDisplay, OneLineWhereTheCursorDoesNotMove)
{
    attach(gamepad("Test Pad"));
    attach({"Flight Stick", SDL_JOYSTICK_TYPE_UNKNOWN, 3, 5, 1});
    // Eight characters of two columns each, 16 in all. The wide line shows four of them and the
    // dots, 11 columns, as a fifth would make 13, while the 12 columns of "Flight Stick" are shown
    // whole.
    attach(gamepad("\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84\xe6"
                   "\x89\x8b\xe6\x9f\x84"));
    ASSERT_TRUE(launcher_input_report_start(report_path("r.jsonl").c_str(), nullptr, nullptr,
                                            nullptr, 30000));
    Progress progress;
    attach(gamepad("Late Pad"));
    // One press makes the pad 1/18. One hat direction makes the stick 1/12, its total being five
    // buttons, three axes and four hat directions.
    press(SDL_GetJoystickFromID(attached[0]), 0, true);
    hat(SDL_GetJoystickFromID(attached[1]), SDL_HAT_UP);
    drain(progress);

    const std::vector<DeviceProgress> devices = ours(progress);
    // Stops the test here if a device is missing, since the table below indexes up to
    // `devices[3]`.
    ASSERT_EQ(devices.size(), 4u);
    // Lines must stay below the width, with room for the count of devices left out. At 80 the full
    // line takes 79 columns. At 60, adding the flight stick and ", 2 more" would take 61, so only
    // the first pad is named, in 42 columns. At 40 even that is too long, and the bare countdown
    // of 19 columns remains.
    const struct {
        std::vector<DeviceProgress> devices;
        int width;
        std::string line;
    } cases[] = {
        {{devices[1], devices[3]},
         80,
         "Recording: 8 s left  Flight Stick 1/12, Late Pad not recorded"},
        {devices, 80,
         "Recording: 8 s left  Test Pad 1/18, Flight Stick 1/12, "
         "\xe6\x89\x8b\xe6\x9f\x84\xe6\x89\x8b\xe6\x9f\x84... 0/18, 1 more"},
        {devices, 60, "Recording: 8 s left  Test Pad 1/18, 3 more"},
        {devices, 40, "Recording: 8 s left"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(countdown_with_progress(c.devices, 8, c.width), c.line) << "width " << c.width;
    }
    // The news is empty as soon as devices were there at the start, even with a late one among
    // them.
    EXPECT_EQ(nothing_found_news(devices), "");
    EXPECT_EQ(countdown_with_progress({}, 8, 80), "Recording: 8 s left");
    EXPECT_EQ(nothing_found_news({}),
              "No controller found. Connect the controller, then run input_report again.");
}

// Past the joysticks the recording holds open, one listed at the start is
// not recorded, and its lines say so.
TEST_F(LiveDisplay, PastTheJoysticksTheRecordingHolds)
{
    // The `<=` attaches one joystick more than the recording can hold, so exactly one is left
    // over.
    for (int i = 0; i <= INPUT_REPORT_MAX_HELD_JOYSTICKS; ++i) {
        attach();
    }
    ASSERT_TRUE(launcher_input_report_start(report_path("r.jsonl").c_str(), nullptr, nullptr,
                                            nullptr, 30000));
    Progress progress;
    drain(progress);

    const std::vector<DeviceProgress> devices = ours(progress);
    // Checked first because front and back of an empty list would be undefined.
    ASSERT_EQ(devices.size(), attached.size());
    EXPECT_EQ(devices.front().recording, DeviceProgress::recorded);
    EXPECT_EQ(devices.back().recording, DeviceProgress::not_opened);
    EXPECT_EQ(closing_lines(devices, 80).back(), "Test Pad: could not be opened, not recorded.");
}

// Devices that are not recorded: only where none was listed at the start is
// the player told that no controller was found.
TEST(LiveLinesText, DevicesNotRecorded)
{
    const std::string nothing_found =
        "No controller found. Connect the controller, then run input_report again.";
    // Builds a device by hand, without SDL and without controls, since the lines tested here
    // depend only on the name and on how the recording treated the device.
    const auto device = [](const char *name, DeviceProgress::Recording recording) {
        DeviceProgress device;
        device.name = name;
        device.recording = recording;
        return device;
    };
    const DeviceProgress late = device("Late Pad", DeviceProgress::late);
    const DeviceProgress not_opened = device("Pad 65", DeviceProgress::not_opened);
    // In the last case the live lines also show the alignment: "Pad 65" is padded to the eight
    // columns of "Late Pad" before the two spaces that separate name and text.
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
        EXPECT_EQ(lines_text(closing_lines(c.devices, 80)), lines_text(c.closing));
    }
}

#ifndef _WIN32
// The columns a terminal gives `text`, by the C library's own reckoning
// (glibc's, from Unicode's data of its own): not the program's table.
int terminal_columns(const std::string &text)
{
    std::mbstate_t state{};
    const char *at = text.data();
    const char *end = text.data() + text.size();
    int columns = 0;
    wchar_t code = 0;
    // mbrtowc reports an invalid or cut-off sequence as the largest values of size_t, which pass
    // the `> 0` test and are caught in the body. A result of 0, for a null character, ends the
    // loop.
    for (std::size_t length; at < end && (length = std::mbrtowc(&code, at, end - at, &state)) > 0;
         at += length) {
        if (length > static_cast<std::size_t>(end - at)) {
            ADD_FAILURE() << "not UTF-8: " << text;
            // More than any width tested, so the caller's comparison fails too.
            return 1000;
        }
        // wcwidth gives 2 for a wide character, 0 for a combining mark and -1 for one it cannot
        // print. The -1 is raised to 0 so that it cannot hide a column used elsewhere in the line.
        columns += std::max(wcwidth(code), 0);
    }
    return columns;
}

// Names of every kind, on a mapped pad whose list of controls to press
// fills what is left of its line: each line the player sees is narrower
// than the terminal, whatever columns its characters take.
TEST(LiveLinesText, NamesOfEveryKindFitTheWidth)
{
    // mbrtowc and wcwidth follow the LC_CTYPE locale, and a C program starts in the "C" locale,
    // where this UTF-8 text would not be decoded.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    const struct {
        const char *what;
        std::string name;
    } names[] = {
        {"ASCII", "Wireless Controller With A Rather Long Name Indeed"},
        {"transport and map symbols",
         "Pad \U0001F680\U0001F681\U0001F682\U0001F6A2\U0001F6B2"
         "\U0001F680\U0001F681\U0001F682\U0001F6A2\U0001F6B2\U0001F6F8"},
        {"symbols and pictographs extended-A",
         "\U0001FA80\U0001FA81\U0001FA82\U0001FA90\U0001FA91\U0001FAA0\U0001FAB0\U0001FAC0"
         "\U0001FAD0\U0001FA80\U0001FA81\U0001FA82"},
        {"emoji among the miscellaneous symbols and dingbats",
         "\u2614\u26A1\u26BD\u26D4\u26EA\u2705\u270A\u2728\u274C\u2753\u2795\u27B0\u27BF"
         "\u2614\u26A1"},
        {"text symbols among them, one column each", "\u2603\u2600\u2665\u2708 Pad \u2713"},
        {"CJK", "\u624B\u67C4\u624B\u67C4\u624B\u67C4\u624B\u67C4\u624B\u67C4\u624B\u67C4"},
        {"Hangul", "\uAC8C\uC784\uD328\uB4DC \uAC8C\uC784\uD328\uB4DC \uAC8C\uC784\uD328\uB4DC"},
        {"fullwidth forms", "\uFF30\uFF41\uFF44\uFF30\uFF41\uFF44\uFF30\uFF41\uFF44\uFF30\uFF41"
                            "\uFF44"},
        {"combining marks", "Manette e\u0301e\u0301e\u0301e\u0301 n\u0303"},
        {"control characters shown as escapes", "Pad\x1b[2J\r\n\t\x7f end"},
        {"one long word", std::string(120, 'W')},
        {"one long word of wide characters",
         [] {
             // Sixty rockets of two columns take 120 columns, as many as the 120 letters of the
             // case above, but a cut may fall only after an even number of columns.
             std::string rockets;
             for (int i = 0; i < 60; ++i) {
                 rockets += "\U0001F680";
             }
             return rockets;
         }()},
    };
    for (const auto &n : names) {
        DeviceProgress device;
        device.name = n.name;
        device.mapped = true;
        for (const char *control : {"A", "B", "X", "Y", "back", "start", "left stick click",
                                    "right stick click", "left shoulder button", "D-pad up"}) {
            device.controls.push_back({ControlProgress::button, 0, control});
        }
        // All four directions are wanted and only up is reached, so the closing lines also have to
        // fit the list of missing directions next to the name.
        device.controls.push_back({ControlProgress::stick, 0, "left stick",
                                   SDL_HAT_UP | SDL_HAT_DOWN | SDL_HAT_LEFT | SDL_HAT_RIGHT});
        device.controls.back().reached = SDL_HAT_UP;
        device.controls.back().touched = true;
        std::vector<DeviceProgress> devices{device};
        // The narrowest width leaves 19 columns, exactly what "Recording: 8 s left" takes.
        for (int width : {80, 60, 40, 20}) {
            // Gathers the live lines, the closing lines and the one-line countdown, so that one
            // loop holds them to the same limit.
            std::vector<std::string> lines = device_lines(devices, width);
            const std::vector<std::string> closing = closing_lines(devices, width);
            lines.insert(lines.end(), closing.begin(), closing.end());
            lines.push_back(countdown_with_progress(devices, 8, width));
            for (const std::string &line : lines) {
                EXPECT_LT(terminal_columns(line), width)
                    << n.what << ", width " << width << ": [" << line << "]";
            }
        }
    }
}
#endif

// Where the program was held up, the player reads that input may be
// missing there, in tenths of a second that take in the whole span.
TEST(LiveLinesText, HeldUp)
{
    // Spans are in milliseconds. The start is rounded down and the end up to a tenth of a second:
    // 1003 to 3051 reads 1.0 s to 3.1 s, and 2999 to 9001 reads 2.9 s to 9.1 s. Several spans
    // share one sentence, and no spans give no lines at all.
    const struct {
        std::vector<HeldUp> spans;
        std::vector<std::string> lines;
    } cases[] = {
        {{}, {}},
        {{{1003, 3051}},
         {"Input may be missing from 1.0 s to 3.1 s of the recording, as the program was",
          "  held up: run it again."}},
        {{{0, 250}, {2999, 9001}},
         {"Input may be missing from 0.0 s to 0.3 s and from 2.9 s to 9.1 s of the",
          "  recording, as the program was held up: run it again."}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(lines_text(held_up_lines(c.spans, 80)), lines_text(c.lines));
    }
}

TEST(LiveLinesText, Countdown)
{
    // The same wording that `countdown_with_progress` is expected to give when there are no
    // devices to add.
    EXPECT_EQ(seconds_left_line(30), "Recording: 30 s left");
}

} // namespace

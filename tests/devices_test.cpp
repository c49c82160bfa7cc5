// The device snapshots at the start and the finish, with SDL's virtual
// joysticks standing in for hardware.

#include "report_file.h"

namespace {

using Devices = SdlTest;

// Looks the GUID up by instance ID, so the joystick need not be open. SDL must still list the
// device, so ask before it is detached.
std::string guid_of(SDL_JoystickID id)
{
    // SDL writes a GUID as 32 hex digits and a terminating zero, 33 bytes in all, so 40 are
    // enough.
    char text[40];
    SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), text, sizeof text);
    return text;
}

TEST_F(Devices, IdentityAndMapping)
{
    // Only the name and the IDs are set here. The 2 axes, 4 buttons and 1 hat expected further
    // down are the defaults of the argument to attach.
    const SDL_JoystickID pad = attach({.name = "Pad", .vendor = 0x045e, .product = 0x028e});
    // No axes and no hats, to see how a count of zero is written. The product is the highest
    // 16-bit value, which must come out as 65535 and not as a negative number.
    const SDL_JoystickID stick = attach({.name = "Stick",
                                         .type = SDL_JOYSTICK_TYPE_ARCADE_STICK,
                                         .axes = 0,
                                         .buttons = 3,
                                         .hats = 0,
                                         .vendor = 0x2dc8,
                                         .product = 0xffff});
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 1000), 1);
    // Stopped at once and with nothing changed, so the snapshot at the finish must equal the one
    // at the start.
    launcher_input_report_stop(nullptr);

    // SDL allocates this text for the caller, so it is copied into a string and then freed with
    // SDL_free.
    char *mapping = SDL_GetGamepadMappingForID(pad);
    ASSERT_NE(mapping, nullptr) << SDL_GetError();
    const std::string pad_mapping = mapping;
    SDL_free(mapping);
    // The expectations for an unmapped device below mean something only if SDL itself has no
    // mapping for the stick.
    ASSERT_FALSE(SDL_IsGamepad(stick)) << "the stick must stay unmapped for this test";

    const Snapshots found = snapshots(read_report(file("r")));
    for (const std::vector<json> &lines : {found.start, found.end}) {
        // Stops the test here on a wrong count, since the lines are indexed without a bounds check
        // below.
        ASSERT_EQ(lines.size(), 2u);
        // The names are compared one by one and in order, so a member that is added, dropped,
        // renamed or moved fails the test.
        const std::vector<std::string> members = {
            "kind",    "instance", "name",    "guid", "vendor",      "product",       "mapped",
            "mapping", "axes",     "buttons", "hats", "axis_values", "button_values", "hat_values"};
        EXPECT_EQ(keys(lines[0]), members);
        EXPECT_EQ(lines[0]["instance"], pad);
        EXPECT_EQ(lines[0]["name"], "Pad");
        EXPECT_EQ(lines[0]["guid"], guid_of(pad));
        EXPECT_EQ(lines[0]["vendor"], 0x045e);
        EXPECT_EQ(lines[0]["product"], 0x028e);
        EXPECT_EQ(lines[0]["mapped"], true);
        EXPECT_EQ(lines[0]["mapping"], pad_mapping);
        EXPECT_EQ(lines[0]["axes"], 2);
        EXPECT_EQ(lines[0]["buttons"], 4);
        EXPECT_EQ(lines[0]["hats"], 1);

        EXPECT_EQ(lines[1]["instance"], stick);
        EXPECT_EQ(lines[1]["guid"], guid_of(stick));
        EXPECT_EQ(lines[1]["vendor"], 0x2dc8);
        EXPECT_EQ(lines[1]["product"], 0xffff);
        EXPECT_EQ(lines[1]["mapped"], false);
        EXPECT_EQ(lines[1]["mapping"], "");
        // A count of zero still gives the member, as an empty array. Three untouched buttons give
        // three zeros, numbers and not booleans.
        EXPECT_EQ(lines[1]["axis_values"], json::array());
        EXPECT_EQ(lines[1]["button_values"], json::array({0, 0, 0}));
        EXPECT_EQ(lines[1]["hat_values"], json::array());
    }
}

// Device names are chosen by whoever made the device.
TEST_F(Devices, NamesAreQuoted)
{
    const struct {
        const char *name;
        std::string written;
    } cases[] = {
        {"Quote \" and \\ backslash", R"("Quote \" and \\ backslash")"},
        {"Line\nfeed\tand tab", R"("Line\u000afeed\u0009and tab")"},
        {"\x01 start, \x7f delete", "\"\\u0001 start, \x7f delete\""},
        {"Manette \xc3\xa9tendue \xe2\x98\x83", "\"Manette \xc3\xa9tendue \xe2\x98\x83\""},
    };
    for (const auto &c : cases) {
        attach({.name = c.name});
    }
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 1000), 1);
    launcher_input_report_stop(nullptr);

    // The file is read twice: parsed, to show that each name comes back whole, and as raw lines,
    // because parsing would hide which escape was written.
    const std::vector<std::string> lines = read_lines(file("r"));
    const Snapshots found = snapshots(read_report(file("r")));
    ASSERT_EQ(found.start.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(found.start[i]["name"], cases[i].name);
        // Two lines come before the first device, so device 0 is on line index 2 and device 3 on
        // index 5. The commas on both sides make the search match the whole member and not just
        // the start of a longer value.
        EXPECT_NE(lines.at(1 + 1 + i).find(",\"name\":" + cases[i].written + ","),
                  std::string::npos)
            << lines.at(1 + 1 + i);
    }
}

// Values set on the test's own handle reach SDL only at its next update,
// as a held joystick's changes do: the snapshots must see them all the same,
// and the start must not record them as events.
TEST_F(Devices, PresentValuesAtStartAndEnd)
{
    // Of the axes, buttons and hats, some are set and some left alone, so a value written at the
    // wrong index shows up.
    const SDL_JoystickID id = attach({.axes = 2, .buttons = 3, .hats = 2});
    SDL_Joystick *joystick = SDL_OpenJoystick(id);
    ASSERT_NE(joystick, nullptr);
    SDL_SetJoystickVirtualAxis(joystick, 0, -32768);
    SDL_SetJoystickVirtualAxis(joystick, 1, 1234);
    SDL_SetJoystickVirtualButton(joystick, 1, true);
    SDL_SetJoystickVirtualHat(joystick, 1, SDL_HAT_RIGHTUP);
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 1000), 1);

    // No update follows these changes, so they are still waiting when the stop is called, and the
    // finish has to bring them in before it reads the values.
    SDL_SetJoystickVirtualAxis(joystick, 0, 32767);
    SDL_SetJoystickVirtualButton(joystick, 1, false);
    SDL_SetJoystickVirtualButton(joystick, 2, true);
    SDL_SetJoystickVirtualHat(joystick, 0, SDL_HAT_LEFTDOWN);
    launcher_input_report_stop(nullptr);
    // Closed only after the stop, so the test's handle keeps the joystick open through both
    // snapshots.
    SDL_CloseJoystick(joystick);

    const std::vector<json> report = read_report(file("r"));
    const Snapshots found = snapshots(report);
    ASSERT_EQ(found.start.size(), 1u);
    ASSERT_EQ(found.end.size(), 1u);
    EXPECT_EQ(found.start[0]["axis_values"], json::array({-32768, 1234}));
    EXPECT_EQ(found.start[0]["button_values"], json::array({0, 1, 0}));
    EXPECT_EQ(found.start[0]["hat_values"], json::array({0, SDL_HAT_RIGHTUP}));
    // Axis 0 went from one end of its range to the other, while axis 1 was not set again and must
    // still read 1234.
    EXPECT_EQ(found.end[0]["axis_values"], json::array({32767, 1234}));
    EXPECT_EQ(found.end[0]["button_values"], json::array({0, 0, 1}));
    EXPECT_EQ(found.end[0]["hat_values"], json::array({SDL_HAT_LEFTDOWN, SDL_HAT_RIGHTUP}));
    // Neither the values set before the start nor those still waiting at the stop may appear as
    // event lines.
    EXPECT_EQ(events_of(report), std::vector<Event>{});
}

// A pad as SDL's HIDAPI drivers see one: its state comes in the input
// reports SDL reads in its update loop, so the update SDL_OpenJoystick runs
// for a fresh open finds none yet. This one's report holds a trigger at
// rest, an off-centre stick, a held button and a hat.
struct ReportingPad {
    // Zero until attach returns. SDL gives no joystick the ID 0, so a lookup made before then
    // finds nothing.
    SDL_JoystickID id = 0;
    // Counts the calls of update, so that the first can pass without giving any state.
    int updates = 0;

    // Static because SDL takes a plain function pointer; the pad comes back through userdata, so
    // it must outlive the attached device.
    static void SDLCALL update(void *userdata)
    {
        auto *pad = static_cast<ReportingPad *>(userdata);
        SDL_Joystick *joystick = SDL_GetJoystickFromID(pad->id);
        // The count goes up before the joystick is tested, so a call made while it is not open
        // counts too. Call 1 returns here; call 2 goes on to set the state if the joystick is open
        // by then.
        if (++pad->updates == 1 || !joystick) {
            return; // the open's own update: no report has been read
        }
        SDL_SetJoystickVirtualAxis(joystick, 0, -32768);
        SDL_SetJoystickVirtualAxis(joystick, 1, 2100);
        SDL_SetJoystickVirtualButton(joystick, 2, true);
        SDL_SetJoystickVirtualHat(joystick, 0, SDL_HAT_UP);
    }
};

TEST_F(Devices, StateReadInSdlsUpdateLoop)
{
    // Attached first, the pad is opened by the start and checked in the first snapshot. Attached
    // later, it is checked in the last one.
    const struct {
        bool attached_before_start;
    } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        const std::string label = c.attached_before_start ? "at the start" : "attached later";
        // SDL keeps this object's address as userdata, so the pad is declared before it is
        // attached and detached before the loop body ends.
        ReportingPad pad;
        const auto attach_pad = [&] {
            pad.id = attach({.axes = 2,
                             .buttons = 3,
                             .hats = 1,
                             .update = ReportingPad::update,
                             .userdata = &pad});
        };
        if (c.attached_before_start) {
            attach_pad();
        }
        ASSERT_EQ(
            launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 1000),
            1);
        if (!c.attached_before_start) {
            attach_pad();
        }
        launcher_input_report_stop(nullptr);
        // Detached before the pad goes out of scope, as SDL would otherwise call update with a
        // dangling pointer. It also leaves the next case with a single device.
        SDL_DetachVirtualJoystick(pad.id);

        const Snapshots found = snapshots(read_report(file("r")));
        // The at call throws when the snapshot is empty, which fails the test instead of reading
        // past the end.
        const json &line = c.attached_before_start ? found.start.at(0) : found.end.at(0);
        EXPECT_EQ(line["axis_values"], json::array({-32768, 2100})) << label;
        EXPECT_EQ(line["button_values"], json::array({0, 0, 1})) << label;
        EXPECT_EQ(line["hat_values"], json::array({SDL_HAT_UP})) << label;
    }
}

// The caller never opens the joystick: the handle the start snapshot holds
// is what makes SDL report its events.
TEST_F(Devices, EventsOfJoysticksListedAtStart)
{
    const SDL_JoystickID id = attach();
    // Nothing has the joystick open yet, so the handle found after the start can only come from
    // the recording.
    ASSERT_EQ(SDL_GetJoystickFromID(id), nullptr);
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    // This handle is borrowed from the recording: the test must not close it, nor use it after the
    // stop.
    SDL_Joystick *held = SDL_GetJoystickFromID(id);
    ASSERT_NE(held, nullptr);
    press(held, 3, true);
    press(held, 3, false);
    SDL_SetJoystickVirtualHat(held, 0, SDL_HAT_DOWN);
    // One update for each change keeps the events in the order they are made here, which is the
    // order compared below.
    SDL_UpdateJoysticks();
    SDL_SetJoystickVirtualAxis(held, 1, -200);
    SDL_UpdateJoysticks();
    launcher_input_report_stop(nullptr);
    EXPECT_EQ(SDL_GetJoystickFromID(id), nullptr) << "the finish closes what the start opened";

    // SDL sends an axis's first value as a motion too, right before its
    // first real motion; for axis 1 that is 0.
    std::vector<Event> events = events_of(read_report(file("r")));
    // Takes out that first value if it is there, so the test does not depend on SDL sending it.
    // The real move to -200 stays.
    std::erase(events, Event{"axis", id, 1, 0});
    const std::vector<Event> expected = {{"button", id, 3, 1},
                                         {"button", id, 3, 0},
                                         {"hat", id, 0, SDL_HAT_DOWN},
                                         {"axis", id, 1, -200}};
    EXPECT_EQ(events, expected);
}

TEST_F(Devices, HoldsAtMost64Joysticks)
{
    std::vector<SDL_JoystickID> ids;
    // One joystick more than the 64 the recording keeps open.
    for (int i = 0; i < 65; ++i) {
        ids.push_back(
            attach({.type = SDL_JOYSTICK_TYPE_UNKNOWN, .axes = 1, .buttons = 1, .hats = 0}));
    }
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 1000), 1);
    // The first 64 in the order of attachment are open after the start, and the last one is not.
    for (int i = 0; i < 65; ++i) {
        EXPECT_EQ(SDL_GetJoystickFromID(ids[i]) != nullptr, i < 64) << "joystick " << i;
    }
    launcher_input_report_stop(nullptr);
    for (int i = 0; i < 65; ++i) {
        EXPECT_EQ(SDL_GetJoystickFromID(ids[i]), nullptr) << "joystick " << i;
    }

    const Snapshots found = snapshots(read_report(file("r")));
    // The limit is on the handles kept, not on the listing: the 65th has its line in both
    // snapshots, with its axis count read.
    ASSERT_EQ(found.start.size(), 65u);
    ASSERT_EQ(found.end.size(), 65u);
    for (int i = 0; i < 65; ++i) {
        EXPECT_EQ(found.start[i]["instance"], ids[i]);
        EXPECT_EQ(found.start[i]["axes"], 1) << "joystick " << i;
        EXPECT_EQ(found.end[i]["axes"], 1) << "joystick " << i;
    }
}

TEST_F(Devices, AttachedDuringTheRecordingIsListedAtTheEnd)
{
    const SDL_JoystickID before = attach({.name = "Before"});
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 1000), 1);
    // Attached between the start and the stop, so it must be missing from the first snapshot and
    // come second in the last.
    const SDL_JoystickID during = attach({.name = "During"});
    launcher_input_report_stop(nullptr);

    const Snapshots found = snapshots(read_report(file("r")));
    ASSERT_EQ(found.start.size(), 1u);
    EXPECT_EQ(found.start[0]["instance"], before);
    ASSERT_EQ(found.end.size(), 2u);
    EXPECT_EQ(found.end[0]["instance"], before);
    EXPECT_EQ(found.end[1]["instance"], during);
    EXPECT_EQ(found.end[1]["name"], "During");
}

// A pad whose update unplugs another once that one is open: the other goes
// in the middle of a snapshot, after it was listed and opened, before its
// values are read.
struct UnpluggingPad {
    // Zero until the other pad is attached, which keeps update idle up to then.
    SDL_JoystickID other = 0;
    // Makes the detach happen once, and tells the test that it did happen.
    bool unplugged = false;

    static void SDLCALL update(void *userdata)
    {
        auto *pad = static_cast<UnpluggingPad *>(userdata);
        // A handle found by ID means the other pad has been opened, which is the moment wanted.
        // Before that this does nothing, so the pad is still there to be listed.
        if (pad->other && !pad->unplugged && SDL_GetJoystickFromID(pad->other)) {
            pad->unplugged = SDL_DetachVirtualJoystick(pad->other);
        }
    }
};

// Its line is still the device's: the identity it was listed with, beside
// the values its handle holds.
TEST_F(Devices, UnpluggedDuringTheSnapshotKeepsItsIdentity)
{
    const struct {
        bool at_start;
    } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        const std::string label = c.at_start ? "start" : "end";
        UnpluggingPad unplugging;
        // Attached first, so it takes the first line of the snapshot and the pulled pad the
        // second.
        const SDL_JoystickID unplugger = attach(
            {.name = "Unplugging Pad", .update = UnpluggingPad::update, .userdata = &unplugging});
        json listed;
        // The identity is taken down while the pad is still attached, because SDL cannot look it
        // up by ID once it is detached.
        const auto plug_in_pulled = [&] {
            unplugging.other = attach({.name = "Pulled Pad", .vendor = 0x2dc8, .product = 0x3106});
            char *mapping = SDL_GetGamepadMappingForID(unplugging.other);
            listed = {{"instance", unplugging.other},
                      {"name", "Pulled Pad"},
                      {"guid", guid_of(unplugging.other)},
                      {"vendor", 0x2dc8},
                      {"product", 0x3106},
                      {"mapped", true},
                      {"mapping", mapping ? mapping : ""}};
            // SDL_free accepts null, so a missing mapping needs no test here.
            SDL_free(mapping);
        };
        if (c.at_start) {
            plug_in_pulled();
        }
        ASSERT_EQ(
            launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 1000),
            1);
        if (!c.at_start) {
            plug_in_pulled();
        }
        launcher_input_report_stop(nullptr);
        SDL_DetachVirtualJoystick(unplugger);
        // Without this the test would also pass if the pad had never been pulled.
        ASSERT_TRUE(unplugging.unplugged) << label;

        const Snapshots found = snapshots(read_report(file("r")));
        const std::vector<json> &lines = c.at_start ? found.start : found.end;
        ASSERT_EQ(lines.size(), 2u) << label;
        json line = lines[1];
        EXPECT_EQ(line["axes"], 2) << label;
        EXPECT_EQ(line["axis_values"].size(), 2u) << label;
        // The counts, the values and the kind are taken out, so the comparison covers the whole of
        // what is left, and an unexpected member fails it too.
        for (const char *value :
             {"axes", "buttons", "hats", "axis_values", "button_values", "hat_values", "kind"}) {
            line.erase(value);
        }
        EXPECT_EQ(line, listed) << label;
    }
}

} // namespace

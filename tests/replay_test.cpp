// The round trip: a session driven by virtual joysticks recorded into
// report A, A replayed by input_report_replay while it records report B.

#include "process.h"
#include "report_file.h"

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

using Replay = RecorderTest;

// Replayed times may differ from recorded ones by the replay's loop (1 ms),
// SDL's joystick update and a busy machine.
constexpr int time_tolerance_ms = 50;

std::string without_guid(const std::string &mapping)
{
    return mapping.substr(std::min(mapping.find(','), mapping.size()));
}

TEST_F(Replay, RoundTrip)
{
    const SDL_JoystickID pad = attach({.name = "Round Pad", .axes = 4, .buttons = 6, .hats = 1});
    const SDL_JoystickID stick = attach({.name = "Round Stick",
                                         .type = SDL_JOYSTICK_TYPE_UNKNOWN,
                                         .axes = 2,
                                         .buttons = 3,
                                         .hats = 1,
                                         .vendor = 0x0738,
                                         .product = 0x2217});
    SDL_Joystick *pad_handle = SDL_OpenJoystick(pad);
    SDL_SetJoystickVirtualAxis(pad_handle, 1, 12000);
    SDL_SetJoystickVirtualButton(pad_handle, 4, true);
    SDL_UpdateJoysticks();
    ASSERT_EQ(launcher_input_report_start(file("a.jsonl").c_str(), nullptr, nullptr, nullptr, 600),
              1);
    SDL_Joystick *stick_handle = SDL_GetJoystickFromID(stick);
    const auto step = [](auto set) {
        set();
        SDL_UpdateJoysticks();
        SDL_Delay(15);
    };
    for (int i = 0; i < 3; ++i) {
        step([&] { SDL_SetJoystickVirtualButton(pad_handle, 0, true); });
        step([&] { SDL_SetJoystickVirtualButton(pad_handle, 0, false); });
    }
    for (Sint16 value : {-32768, -16000, 0, 16000, 32767}) {
        step([&] { SDL_SetJoystickVirtualAxis(pad_handle, 0, value); });
    }
    step([&] { SDL_SetJoystickVirtualHat(stick_handle, 0, SDL_HAT_LEFTUP); });
    step([&] { SDL_SetJoystickVirtualButton(stick_handle, 2, true); });
    step([&] { SDL_SetJoystickVirtualAxis(stick_handle, 1, -5); });
    step([&] { SDL_SetJoystickVirtualHat(stick_handle, 0, SDL_HAT_CENTERED); });
    step([&] { SDL_SetJoystickVirtualButton(pad_handle, 4, false); });
    while (launcher_input_report_active()) {
        SDL_Delay(5);
        launcher_input_report_tick(nullptr);
    }
    SDL_CloseJoystick(pad_handle);

    const Outcome replay = run(INPUT_REPORT_REPLAY_PATH, dir, {"a.jsonl", "b.jsonl"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err, "");
    const std::vector<json> a = read_report(file("a.jsonl"));
    const std::vector<json> b = read_report(file("b.jsonl"));
    EXPECT_EQ(b.front()["duration_ms"], 600);

    // The same devices, but for GUIDs and instance ids.
    const std::vector<json> a_devices = of_kind(a, "device");
    const std::vector<json> b_devices = of_kind(b, "device");
    ASSERT_EQ(a_devices.size(), 4u);
    ASSERT_EQ(b_devices.size(), 4u);
    std::map<unsigned, unsigned> instances; // A's instance -> B's
    for (std::size_t i = 0; i < a_devices.size(); ++i) {
        json expected = a_devices[i];
        json actual = b_devices[i];
        instances[expected["instance"]] = actual["instance"];
        EXPECT_EQ(without_guid(actual["mapping"]), without_guid(expected["mapping"]));
        for (json *line : {&expected, &actual}) {
            line->erase("instance");
            line->erase("guid");
            line->erase("mapping");
        }
        EXPECT_EQ(actual, expected) << "device line " << i;
    }

    // The same events in order, control, index and value. That includes the
    // stick's axis 1 reporting 0 at its first move: SDL sends an axis's first
    // value as an event, and the replay's joystick does the same.
    const std::vector<json> a_events = of_kind(a, "event");
    const std::vector<json> b_events = of_kind(b, "event");
    ASSERT_EQ(b_events.size(), a_events.size()) << read_file(file("a.jsonl")) << "\n"
                                                << read_file(file("b.jsonl"));
    for (std::size_t i = 0; i < a_events.size(); ++i) {
        EXPECT_EQ(instances[a_events[i]["instance"]], b_events[i]["instance"]) << i;
        EXPECT_EQ(b_events[i]["control"], a_events[i]["control"]) << i;
        EXPECT_EQ(b_events[i]["index"], a_events[i]["index"]) << i;
        EXPECT_EQ(b_events[i]["value"], a_events[i]["value"]) << i;
        EXPECT_LE(
            std::abs(b_events[i]["elapsed_ms"].get<int>() - a_events[i]["elapsed_ms"].get<int>()),
            time_tolerance_ms)
            << i;
    }
}

// SDL drops a change that repeats the current state: a report holding the
// same press twice (as a hand-edited or damaged one may) replays it once.
TEST_F(Replay, RepeatedStateIsDroppedBySdl)
{
    std::ofstream(file("a.jsonl"), std::ios::binary)
        << R"({"kind":"header","schema":"talvex-input-report/1","sdl_major":3,"duration_ms":300,)"
           R"("config_path":"","keybinds_path":""})"
           "\n"
           R"({"kind":"enumeration","raw_count":1})"
           "\n"
           R"({"kind":"device","instance":7,"name":"Hand Made","guid":"0300","vendor":1,)"
           R"("product":2,"mapped":false,"mapping":"","axes":0,"buttons":1,"hats":0,)"
           R"("axis_values":[],"button_values":[0],"hat_values":[]})"
           "\n"
           R"({"kind":"assignments","phase":"begin","model_available":false,"players":[]})"
           "\n"
           R"({"kind":"event","elapsed_ms":20,"control":"button","instance":7,"index":0,"value":1})"
           "\n"
           R"({"kind":"event","elapsed_ms":40,"control":"button","instance":7,"index":0,"value":1})"
           "\n"
           R"({"kind":"event","elapsed_ms":60,"control":"button","instance":7,"index":0,"value":0})"
           "\n";
    const Outcome replay = run(INPUT_REPORT_REPLAY_PATH, dir, {"a.jsonl", "b.jsonl"});
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err, "a.jsonl: unfinished report, replayed as far as it goes: no complete "
                          "line: the recording was not finished\n");
    const std::vector<Event> expected = {{"button", 0, 0, 1}, {"button", 0, 0, 0}};
    std::vector<Event> events = events_of(read_report(file("b.jsonl")));
    for (Event &event : events) {
        event.instance = 0;
    }
    EXPECT_EQ(events, expected);
}

TEST_F(Replay, RefusesToRecordOverTheReport)
{
    ASSERT_EQ(launcher_input_report_start(file("a.jsonl").c_str(), nullptr, nullptr, nullptr, 100),
              1);
    launcher_input_report_stop(nullptr);
    const std::string recorded = read_file(file("a.jsonl"));
    std::filesystem::create_directory(file("sub"));
    std::filesystem::create_hard_link(file("a.jsonl"), file("hard.jsonl"));
    std::filesystem::create_symlink(file("a.jsonl"), file("soft.jsonl"));
    for (const char *out : {"a.jsonl", "./a.jsonl", "sub/../a.jsonl", "hard.jsonl", "soft.jsonl"}) {
        const Outcome replay = run(INPUT_REPORT_REPLAY_PATH, dir, {"a.jsonl", out});
        EXPECT_EQ(replay.status, 2) << out;
        EXPECT_EQ(replay.err,
                  std::string("Cannot record over the report being replayed: ") + out + "\n");
        EXPECT_EQ(read_file(file("a.jsonl")), recorded) << out;
    }
}

TEST_F(Replay, RefusesWhatItCannotReplay)
{
    const Outcome missing = run(INPUT_REPORT_REPLAY_PATH, dir, {"none.jsonl", "b.jsonl"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Cannot replay none.jsonl: cannot open none.jsonl\n");

    std::ofstream(file("bad.jsonl")) << "not a report\n";
    const Outcome bad = run(INPUT_REPORT_REPLAY_PATH, dir, {"bad.jsonl", "b.jsonl"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "Cannot replay bad.jsonl: invalid report, line 1: not a JSON object\n");
    EXPECT_FALSE(std::filesystem::exists(file("b.jsonl")));
}

} // namespace

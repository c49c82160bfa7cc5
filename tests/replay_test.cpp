// The round trip: a session played on virtual joysticks is recorded into
// report A; A is replayed while a second recording makes report B, which
// must hold what A holds. Then input_report_replay as a user runs it.

#include "input_report_replay.h"
#include "report_builder.h"
#include "report_file.h"
#ifndef _WIN32
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include "report_format.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

namespace {

// The replay program records B over A's window and this much more.
constexpr Uint32 late_margin_ms = 1000;

class ReplayTest : public SdlTest {
  public:
    // The sessions recorded into A, each stopped when it is over. An event
    // past the window's end would be in A's end snapshot but not in its
    // events: `record` runs a session again over a longer window when it
    // outlasted its own.
    void bouncing_button();
    void sticks_past_the_limit();
    void late_devices();
    void unplugged_device();
    void reconnect();
    void launcher_model();

  protected:
    // A joystick as a program holds it once SDL has read it: open, and its
    // axes' first values sent, as SDL sends a real pad's when it opens.
    SDL_Joystick *plug_in(const Device &device)
    {
        SDL_Joystick *joystick = SDL_OpenJoystick(attach(device));
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        for (int axis = 0; axis < device.axes; ++axis) {
            SDL_SetJoystickVirtualAxis(joystick, axis, 0);
        }
        SDL_UpdateJoysticks();
        return joystick;
    }

    static void move(SDL_Joystick *joystick, int axis, Sint16 value)
    {
        SDL_SetJoystickVirtualAxis(joystick, axis, value);
        SDL_UpdateJoysticks();
    }

    static void push_hat(SDL_Joystick *joystick, int hat, Uint8 value)
    {
        SDL_SetJoystickVirtualHat(joystick, hat, value);
        SDL_UpdateJoysticks();
    }

    static void unplug(SDL_Joystick *joystick)
    {
        SDL_DetachVirtualJoystick(SDL_GetJoystickID(joystick));
    }

    // Records `session` into A over a window ten times what the longest
    // session takes on an idle machine. A stall of a busy one can outlast
    // it: then the session is recorded again over twice the window, up to
    // the longest a report can have, so that only the running time depends
    // on the machine's pace.
    void record(void (ReplayTest::*session)())
    {
        for (window_ms = 3000;; window_ms = SDL_min(2 * window_ms, INPUT_REPORT_MAX_WINDOW_MS)) {
            (this->*session)();
            if (HasFatalFailure() || !outlasted) {
                return;
            }
            ASSERT_LT(window_ms, INPUT_REPORT_MAX_WINDOW_MS)
                << "the session outlasted the longest window";
            restart_sdl();
        }
    }

    void start(const launcher_input_model *model = nullptr)
    {
        started = SDL_GetTicks();
        ASSERT_EQ(launcher_input_report_start(report_path("a.jsonl").c_str(), model, "launcher.cfg",
                                              "keys.cfg", window_ms),
                  1);
    }

    void finish(const launcher_input_model *model = nullptr)
    {
        outlasted = SDL_GetTicks() - started >= window_ms;
        launcher_input_report_stop(model);
    }

    Uint32 window_ms = 0;
    Uint64 started = 0;
    bool outlasted = false;

    // After the recording: its joysticks go with SDL, and the replay starts
    // in a fresh one, as in another program.
    static void restart_sdl()
    {
        SDL_Quit();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) << SDL_GetError();
    }
};

void ReplayTest::bouncing_button()
{
    SDL_Joystick *pad = plug_in({.name = "Bouncing Pad", .axes = 4, .buttons = 6});
    start();
    SDL_Delay(20);
    // Five bounces in about 36 ms, then a clean press.
    for (int bounce = 0; bounce < 5; ++bounce) {
        press(pad, 0, true);
        SDL_Delay(4);
        press(pad, 0, false);
        SDL_Delay(3);
    }
    SDL_Delay(60);
    press(pad, 0, true);
    SDL_Delay(80);
    press(pad, 0, false);
    finish();
}

void ReplayTest::sticks_past_the_limit()
{
    SDL_Joystick *pad = plug_in({.name = "Twin Stick Pad", .axes = 4, .buttons = 6});
    start();
    // Both sticks move on every update until SDL has sent the recorder more
    // than 4096 events, the last update's four all past the limit.
    std::atomic<Uint32> sent = 0;
    const auto count_sent = [](void *userdata, SDL_Event *event) {
        if (event->type == SDL_EVENT_JOYSTICK_AXIS_MOTION) {
            ++*static_cast<std::atomic<Uint32> *>(userdata);
        }
        return true;
    };
    ASSERT_TRUE(SDL_AddEventWatch(count_sent, &sent));
    for (int update = 1; sent < INPUT_REPORT_MAX_EVENTS + 4; ++update) {
        for (int axis = 0; axis < 4; ++axis) {
            SDL_SetJoystickVirtualAxis(pad, axis,
                                       static_cast<Sint16>((update * 97 + axis * 8000) % 65536));
        }
        SDL_UpdateJoysticks();
    }
    SDL_RemoveEventWatch(count_sent, &sent);
    finish();
}

void ReplayTest::late_devices()
{
    SDL_Joystick *pad = plug_in({.name = "First Pad"});
    start();
    SDL_Delay(30);
    press(pad, 1, true);
    SDL_Delay(20);
    press(pad, 1, false);
    SDL_Delay(30);
    // Plugged in now and opened by the program as SDL announces it: SDL
    // sends its axes' first values.
    SDL_Joystick *late =
        plug_in({.name = "Late Pad", .axes = 4, .buttons = 6, .vendor = 0x2dc8, .product = 0x6001});
    SDL_Delay(20);
    press(late, 0, true);
    SDL_Delay(20);
    press(late, 0, false);
    move(late, 0, 20000);
    SDL_Delay(20);
    move(late, 0, -3000);
    push_hat(late, 0, SDL_HAT_UP);
    SDL_Delay(30);
    // Plugged in and never opened: no event.
    attach({.name = "Unopened Pad", .vendor = 0x0e6f, .product = 0x0187});
    finish();
}

void ReplayTest::unplugged_device()
{
    SDL_Joystick *kept = plug_in({.name = "Kept Pad"});
    SDL_Joystick *pulled = plug_in({.name = "Pulled Pad", .axes = 4, .buttons = 6});
    SDL_Joystick *idle = plug_in({.name = "Idle Pad"});
    start();
    SDL_Delay(20);
    press(pulled, 2, true);
    move(pulled, 1, -20000);
    SDL_Delay(40);
    // Unplugged with the button held and the stick pushed: SDL lets go
    // of both.
    unplug(pulled);
    SDL_Delay(30);
    unplug(idle);
    SDL_Delay(20);
    press(kept, 3, true);
    SDL_Delay(30);
    press(kept, 3, false);
    finish();
}

void ReplayTest::reconnect()
{
    const Device device = {.name = "Reconnecting Pad", .axes = 4, .buttons = 6};
    SDL_Joystick *first = plug_in(device);
    start();
    SDL_Delay(20);
    press(first, 0, true);
    SDL_Delay(30);
    press(first, 0, false);
    SDL_Delay(20);
    unplug(first);
    SDL_Delay(50);
    SDL_Joystick *second = plug_in(device);
    SDL_Delay(20);
    push_hat(second, 0, SDL_HAT_RIGHT);
    SDL_Delay(30);
    push_hat(second, 0, SDL_HAT_CENTERED);
    press(second, 5, true);
    finish();
}

void ReplayTest::launcher_model()
{
    SDL_Joystick *pad = plug_in({.name = "Launcher Pad", .vendor = 0x045e, .product = 0x028e});
    // Two axes: SDL takes them to rest at 0, and sends that 0 again
    // right before an axis's first move.
    SDL_Joystick *stick = plug_in({.name = "Flight Stick",
                                   .type = SDL_JOYSTICK_TYPE_UNKNOWN,
                                   .axes = 2,
                                   .buttons = 3,
                                   .vendor = 0x0738,
                                   .product = 0x2217});
    // Held since before the recording: values of the start snapshot.
    move(pad, 1, 12000);
    press(pad, 2, true);
    launcher_input_model model;
    std::memset(&model, 0, sizeof model);
    model.instance[0] = SDL_GetJoystickID(pad);
    model.instance[1] = SDL_GetJoystickID(stick);
    std::snprintf(model.name[0], sizeof model.name[0], "Launcher Pad");
    std::snprintf(model.name[1], sizeof model.name[1], "Flight Stick");
    std::snprintf(model.gamepad[0][0], sizeof model.gamepad[0][0], "A");
    start(&model);
    SDL_Delay(20);
    move(stick, 1, -12000);
    SDL_Delay(20);
    move(stick, 0, 8000);
    press(pad, 0, true);
    SDL_Delay(30);
    press(pad, 0, false);
    press(pad, 2, false);
    move(pad, 0, 32767);
    SDL_Delay(20);
    // The pad, then the stick: applied together, SDL would send the stick's
    // change first, as it was opened last.
    press(pad, 1, true);
    push_hat(stick, 0, SDL_HAT_LEFTDOWN);
    move(stick, 1, 0);
    finish(&model);
}

// A mapping without what names the device rather than its controls: the
// GUID, and the CRC of the name that SDL keeps in a "crc:" field for a GUID
// that holds one. SDL adds the stand-in's CRC to the mapping the replay adds
// under its GUID, which keeps two pads of one vendor and product but other
// names apart; SDL 3.4 leaves the CRC out of the mappings it makes itself
// for a pad it has none for (3.2 kept it), so A made on 3.4 has none.
std::string without_identity(std::string mapping)
{
    mapping.erase(0, std::min(mapping.find(','), mapping.size()));
    const std::size_t crc = mapping.find(",crc:");
    if (crc != std::string::npos) {
        const std::size_t end = mapping.find(',', crc + 1);
        mapping.erase(crc, end == std::string::npos ? std::string::npos : end - crc);
    }
    return mapping;
}

// B holds A's devices at the start and at the end, but for GUIDs and
// instance ids, and A's events in order, each at most `late_ms` after A's.
void expect_replayed(const std::vector<json> &a, const std::vector<json> &b, int late_ms)
{
    std::map<unsigned, unsigned> instances; // A's -> B's
    const Snapshots a_devices = snapshots(a);
    const Snapshots b_devices = snapshots(b);
    const auto same_devices = [&](const std::vector<json> &expected,
                                  const std::vector<json> &actual, const char *snapshot) {
        ASSERT_EQ(actual.size(), expected.size()) << "devices at the " << snapshot;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            json wanted = expected[i];
            json got = actual[i];
            instances[wanted["instance"]] = got["instance"];
            EXPECT_EQ(without_identity(got["mapping"]), without_identity(wanted["mapping"]));
            for (json *line : {&wanted, &got}) {
                line->erase("instance");
                line->erase("guid");
                line->erase("mapping");
            }
            EXPECT_EQ(got, wanted) << "device " << i << " at the " << snapshot;
        }
    };
    same_devices(a_devices.start, b_devices.start, "start");
    same_devices(a_devices.end, b_devices.end, "end");

    const std::vector<json> a_events = of_kind(a, "event");
    const std::vector<json> b_events = of_kind(b, "event");
    for (std::size_t i = 0; i < a_events.size() && i < b_events.size(); ++i) {
        json wanted = a_events[i];
        const json &got = b_events[i];
        wanted["instance"] = instances[wanted["instance"]];
        const auto event = [](const json &line) {
            return std::make_tuple(line["instance"], line["control"], line["index"], line["value"]);
        };
        ASSERT_EQ(event(got), event(wanted)) << "event " << i << ": " << got.dump();
        const int late = got["elapsed_ms"].get<int>() - wanted["elapsed_ms"].get<int>();
        ASSERT_TRUE(late >= 0 && late <= late_ms)
            << "event " << i << " came " << late << " ms late, not 0 to " << late_ms;
    }
    ASSERT_EQ(b_events.size(), a_events.size());
}

struct Recording {
    const char *name;
    void (ReplayTest::*session)();
    // What the replay says it cannot reproduce; {dropped} stands for A's
    // count.
    const char *problem;
};

const Recording recordings[] = {
    {"BouncingButton", &ReplayTest::bouncing_button, ""},
    {"SticksPastTheLimit", &ReplayTest::sticks_past_the_limit,
     "not replayed: {dropped} events past the recording's limit of 4096; set as the window "
     "ends: 4 values of the end snapshot that no recorded event leads to"},
    {"LateDevices", &ReplayTest::late_devices, ""},
    {"UnpluggedDevice", &ReplayTest::unplugged_device, ""},
    {"Reconnect", &ReplayTest::reconnect, ""},
    {"LauncherModel", &ReplayTest::launcher_model, ""},
};

void PrintTo(const Recording &recording, std::ostream *out)
{
    *out << recording.name;
}

class RoundTrip : public ReplayTest,
                  public ::testing::WithParamInterface<std::tuple<Recording, Uint32>> {};

// A replayed by a program whose loop ticks every `tick_ms`, polls SDL's
// events and sleeps, while B records: the replay program's loop at 1 ms, a
// game's frame loop at 16 ms.
TEST_P(RoundTrip, EveryEventBackInOrder)
{
    const auto &[recording, tick_ms] = GetParam();
    record(recording.session);
    const std::vector<json> a = read_report(file("a.jsonl"));
    ASSERT_FALSE(HasFatalFailure());
    std::string expected_problem = recording.problem;
    const std::string dropped = "{dropped}";
    if (const std::size_t at = expected_problem.find(dropped); at != std::string::npos) {
        expected_problem.replace(at, dropped.size(),
                                 std::to_string(a.back()["dropped"].get<unsigned>()));
    }
    restart_sdl();

    ASSERT_EQ(input_report_replay_open(report_path("a.jsonl").c_str()), 1)
        << input_report_replay_problem();
    EXPECT_EQ(input_report_replay_problem(), expected_problem);
    const Uint64 recording_started = SDL_GetTicks();
    // B is stopped once the replay is over: its window is the longest, so
    // that a stall of the machine during the replay cuts none of it off.
    ASSERT_EQ(launcher_input_report_start(report_path("b.jsonl").c_str(), nullptr, nullptr, nullptr,
                                          INPUT_REPORT_MAX_WINDOW_MS),
              1);
    // An event due before a tick comes out of it: at most as late as the
    // time from the start of the tick before to the end of this one, or for
    // the first tick, from the start of B.
    Uint64 first_tick_done = 0;
    Uint64 previous_tick = 0;
    Uint64 longest_wait = 0;
    for (bool replaying = true; replaying;) {
        const Uint64 tick = SDL_GetTicks();
        replaying = input_report_replay_tick();
        const Uint64 tick_done = SDL_GetTicks();
        if (first_tick_done == 0) {
            first_tick_done = tick_done;
        } else {
            longest_wait = std::max(longest_wait, tick_done - previous_tick);
        }
        previous_tick = tick;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_Delay(tick_ms);
    }
    launcher_input_report_stop(nullptr);
    input_report_replay_close();

    expect_replayed(a, read_report(file("b.jsonl")),
                    static_cast<int>(longest_wait + first_tick_done - recording_started));
}

INSTANTIATE_TEST_SUITE_P(Recordings, RoundTrip,
                         ::testing::Combine(::testing::ValuesIn(recordings),
                                            ::testing::Values(1u, 16u)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "Every" +
                                    std::to_string(std::get<1>(info.param)) + "ms";
                         });

// The program, run as a process: POSIX, so on Linux only (the Wine tests
// run the Windows program from its package).
#ifndef _WIN32
using Program = ReplayTest;

TEST_F(Program, RoundTrip)
{
    record(&ReplayTest::late_devices);
    ASSERT_FALSE(HasFatalFailure());
    const Outcome replay = run(INPUT_REPORT_REPLAY_PATH, dir, {"a.jsonl", "b.jsonl"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err, "");
    const std::vector<json> a = read_report(file("a.jsonl"));
    const std::vector<json> b = read_report(file("b.jsonl"));
    EXPECT_EQ(b.front()["duration_ms"], a.front()["duration_ms"].get<int>() + late_margin_ms);
    // Its loop sleeps 1 ms, but another process's ticks cannot be timed
    // from here, and a busy machine holds it back: late by no more than the
    // margin it records B with.
    expect_replayed(a, b, late_margin_ms);
}

TEST_F(Program, RefusesToRecordOverTheReport)
{
    ASSERT_EQ(
        launcher_input_report_start(report_path("a.jsonl").c_str(), nullptr, nullptr, nullptr, 100),
        1);
    launcher_input_report_stop(nullptr);
    const std::string recorded = read_file(file("a.jsonl"));
    std::filesystem::create_directory(file("sub"));
    std::filesystem::create_hard_link(file("a.jsonl"), file("hard.jsonl"));
    std::filesystem::create_symlink(file("a.jsonl"), file("soft.jsonl"));
    for (const char *out : {"a.jsonl", "./a.jsonl", "sub/../a.jsonl", "hard.jsonl", "soft.jsonl"}) {
        const Outcome replay = run(INPUT_REPORT_REPLAY_PATH, dir, {"a.jsonl", out});
        EXPECT_EQ(replay.status, 3) << out;
        EXPECT_EQ(replay.err,
                  std::string("Cannot record over the report being replayed: ") + out + "\n");
        EXPECT_EQ(read_file(file("a.jsonl")), recorded) << out;
    }
}

// What the test does while the program runs.
enum class Alongside {
    nothing,
    sigterm, // sent once OUT's start is written
    sigint,
    slow_out, // OUT is a pipe the test leaves full past OUT's window, then reads
};

// Hand-made reports, as a damaged, edited or hostile one may be, with what
// the program says of them.
struct HandMade {
    const char *name;
    std::string report;
    int status;
    // Standard error; {guid} stands for the GUID of the stand-in of the
    // report's first device.
    std::string err;
    // OUT's events, instances left out; not checked where a signal's timing
    // decides them.
    std::optional<std::vector<Event>> replayed = std::nullopt;
    Alongside alongside = Alongside::nothing;
    std::string in = "a.jsonl";
    std::string out = "b.jsonl";
    // Button 0 of OUT's first device in its end snapshot, where the replay
    // sets it with no event.
    std::optional<int> held_at_end = std::nullopt;
};

namespace rb = report_builder;

// A pad of one button.
rb::Pad hand_made(std::string name = "Hand Made")
{
    return {.instance = 7,
            .name = std::move(name),
            .guid = "0300",
            .vendor = 1,
            .product = 2,
            .mapping = "",
            .axes = {},
            .buttons = {0},
            .hats = {}};
}

// `pad` holding its button from 20 to 60 ms into a window of 300.
rb::Recording hand_made_recording(const rb::Pad &pad)
{
    rb::Recording recording{
        .start = {pad},
        .inputs = {{20, "button", pad.instance, 0, 1}, {60, "button", pad.instance, 0, 0}},
        .end = {pad}};
    recording.window_ms = 300;
    return recording;
}

// `count` pads of `controls` axes, buttons and hats each; the last
// presses and releases its last button.
std::string pads(std::size_t count, std::size_t controls)
{
    rb::Pad pad = hand_made();
    pad.axes.assign(controls, 0);
    pad.buttons.assign(controls, 0);
    pad.hats.assign(controls, 0);
    std::vector<rb::Pad> many;
    for (std::size_t i = 0; i < count; ++i) {
        many.push_back(rb::with(pad, static_cast<unsigned>(i + 1)));
    }
    const unsigned last = static_cast<unsigned>(controls - 1);
    const auto instance = static_cast<unsigned>(count);
    rb::Recording recording{
        .start = many,
        .inputs = {{20, "button", instance, last, 1}, {40, "button", instance, last, 0}},
        .end = many};
    recording.window_ms = 100;
    return rb::text_of(recording);
}

std::vector<HandMade> hand_made_cases()
{
    const rb::Pad pad = hand_made();
    rb::Recording unfinished = hand_made_recording(pad);
    unfinished.inputs.insert(unfinished.inputs.begin() + 1, {40, "button", 7, 0, 1});
    unfinished.inputs.push_back({70, "button", 9, 0, 1});
    unfinished.unfinished = true;
    rb::Recording finished = unfinished;
    finished.unfinished = false;
    finished.end = {rb::button_held(pad, 0)};

    rb::Recording uncounted = hand_made_recording(pad);
    uncounted.start[0].axes_uncounted = true;
    uncounted.end = uncounted.start;
    uncounted.inputs.push_back({80, "axis", 7, 3, 500});

    // SDL's evdev driver sends an axis's start value again right before its
    // first move, where a virtual joystick with more than two axes sends
    // nothing: a 0 so sent is not replayed either.
    rb::Recording first_move = hand_made_recording(pad);
    first_move.start[0].axes = {0, 0, 0};
    first_move.end = first_move.start;
    first_move.end[0].axes[0] = 16000;
    first_move.inputs.push_back({80, "axis", 7, 0, 0});
    first_move.inputs.push_back({80, "axis", 7, 0, 16000});

    // The recorder could not open it at the start: no controls listed.
    rb::Recording opened_late = hand_made_recording(pad);
    opened_late.start[0].buttons.clear();

    rb::Recording unmappable = hand_made_recording(hand_made("Esc\\u001b[2J Pad"));
    unmappable.start[0].mapping = "Esc\\u001b]0;mapping\\u0007";
    unmappable.end = unmappable.start;
    rb::Recording refused_mapping = hand_made_recording(pad);
    refused_mapping.start[0].mapping = "0300,Hand Made"; // a name, no controls
    refused_mapping.end = refused_mapping.start;

    // Its start snapshot fills a pipe: OUT's clock has started, and the
    // replay's cannot until the test reads.
    rb::Recording long_name = hand_made_recording(hand_made(std::string(150000, 'n')));

    rb::Recording cut_short = hand_made_recording(pad);
    cut_short.window_ms = INPUT_REPORT_MAX_WINDOW_MS;
    cut_short.unfinished = true;
    rb::Recording endless = hand_made_recording(pad);
    endless.window_ms = 4294967295;
    rb::Recording longest = hand_made_recording(pad);
    longest.window_ms = INPUT_REPORT_MAX_WINDOW_MS;

    const std::vector<Event> press_and_release = {{"button", 0, 0, 1}, {"button", 0, 0, 0}};
    const std::vector<Event> first_moved = {
        {"button", 0, 0, 1}, {"button", 0, 0, 0}, {"axis", 0, 0, 16000}};
    const std::string stopped =
        "Stopped by a signal: b.jsonl holds the replay of a.jsonl until then\n";
    const std::string max_devices = std::to_string(INPUT_REPORT_REPLAY_MAX_DEVICES);
    const std::string max_controls = std::to_string(INPUT_REPORT_REPLAY_MAX_CONTROLS);
    return {
        {"unfinished", rb::text_of(unfinished), 0,
         "a.jsonl: unfinished report, replayed as far as it goes: no complete line: the "
         "recording was not finished; not replayed: 1 event of a device neither snapshot lists; "
         "not replayed: 1 event repeating a control's value, which SDL sends no event for\n",
         press_and_release},
        {"finished, held at the end", rb::text_of(finished), 0,
         "a.jsonl: not replayed: 1 event of a device neither snapshot lists; not replayed: 1 "
         "event repeating a control's value, which SDL sends no event for; set as the window "
         "ends: 1 value of the end snapshot that no recorded event leads to\n",
         press_and_release, Alongside::nothing, "a.jsonl", "b.jsonl", 1},
        {"a control its device does not have", rb::text_of(uncounted), 0,
         "a.jsonl: not replayed: 1 event of a control its device does not have\n",
         press_and_release},
        {"an axis's start value sent again at its first move", rb::text_of(first_move), 0,
         "a.jsonl: not replayed: 1 event repeating a control's value, which SDL sends no event "
         "for\n",
         first_moved},
        {"a device not opened at the start, counted at the end", rb::text_of(opened_late), 0, "",
         press_and_release},
        {"a mapping that is none, control characters in names and paths", rb::text_of(unmappable),
         0,
         "a\\x1b]0;title\\x07\\x1b[2J.jsonl: the gamepad mapping of \"Esc\\x1b[2J Pad\" cannot "
         "be used (not a gamepad mapping): replayed as a joystick without one\n",
         press_and_release, Alongside::nothing, "a\x1b]0;title\x07\x1b[2J.jsonl"},
        {"a mapping SDL refuses", rb::text_of(refused_mapping), 0,
         "a.jsonl: the gamepad mapping of \"Hand Made\" cannot be used (Couldn't parse name "
         "from {guid},Hand Made): replayed as a joystick without one\n",
         press_and_release},
        {"OUT cannot be created, its path shown", rb::text_of(hand_made_recording(pad)), 1,
         "Cannot create input report: none\\x1b[2J/b.jsonl\n", std::nullopt, Alongside::nothing,
         "a.jsonl", "none\x1b[2J/b.jsonl"},
        {"as many devices and controls as a replay takes",
         pads(INPUT_REPORT_REPLAY_MAX_DEVICES, INPUT_REPORT_REPLAY_MAX_CONTROLS), 0, "",
         std::vector<Event>{{"button", 0, INPUT_REPORT_REPLAY_MAX_CONTROLS - 1, 1},
                            {"button", 0, INPUT_REPORT_REPLAY_MAX_CONTROLS - 1, 0}}},
        {"a device too many", pads(INPUT_REPORT_REPLAY_MAX_DEVICES + 1, 1), 1,
         "Cannot replay a.jsonl: too many devices: " +
             std::to_string(INPUT_REPORT_REPLAY_MAX_DEVICES + 1) +
             ", where the replay attaches at most " + max_devices + "\n"},
        {"a control too many", pads(1, INPUT_REPORT_REPLAY_MAX_CONTROLS + 1), 1,
         "Cannot replay a.jsonl: \"Hand Made\" has 256 axes, 256 buttons and 256 "
         "hats, where a virtual joystick has at most " +
             max_controls + " of each\n"},
        {"events replayed after OUT's window", rb::text_of(long_name), 0,
         "b.jsonl: 2 replayed events came after its 1300 ms window: its end snapshot holds "
         "their values, its events do not\n",
         std::vector<Event>{}, Alongside::slow_out},
        {"a window the recorder never writes", rb::text_of(endless), 1,
         "Cannot replay a.jsonl: invalid report, line 1: a window of 4294967295 ms, outside 100 "
         "to 30000\n"},
        {"an unfinished report, stopped by SIGTERM", rb::text_of(cut_short), 2,
         "a.jsonl: unfinished report, replayed as far as it goes: no complete line: the "
         "recording was not finished\n" +
             stopped,
         std::nullopt, Alongside::sigterm},
        {"the longest window, stopped by Ctrl+C", rb::text_of(longest), 2, stopped, std::nullopt,
         Alongside::sigint},
        {"missing", "", 1, "Cannot replay none.jsonl: No such file or directory\n", std::nullopt,
         Alongside::nothing, "none.jsonl"},
        {"not a report", "not a report\n", 1,
         "Cannot replay a.jsonl: invalid report, line 1: not a JSON object\n"},
    };
}

void PrintTo(const HandMade &report, std::ostream *out)
{
    *out << report.name;
}

// The GUID SDL gives the stand-in of `pad`.
std::string stand_in_guid(const rb::Pad &pad)
{
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.vendor_id = static_cast<Uint16>(pad.vendor);
    desc.product_id = static_cast<Uint16>(pad.product);
    desc.nbuttons = static_cast<Uint16>(pad.buttons.size());
    desc.name = pad.name.c_str();
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    char guid[40];
    SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), guid, sizeof guid);
    SDL_DetachVirtualJoystick(id);
    return guid;
}

// Waits until the program has started OUT, or has ended.
void wait_for_out(pid_t pid, const std::filesystem::path &out)
{
    while (read_file(out).find(R"("phase":"begin")") == std::string::npos && still_running(pid)) {
        SDL_Delay(5);
    }
}

// Leaves the pipe `reader` full until OUT's window of `window_ms` has
// passed since the program began to write, then reads all of it.
std::string serve_slowly(int reader, Uint32 window_ms)
{
    pollfd ready{.fd = reader, .events = POLLIN, .revents = 0};
    EXPECT_EQ(poll(&ready, 1, -1), 1) << std::strerror(errno);
    SDL_Delay(window_ms + 100);
    std::string served;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(reader, buffer, sizeof buffer);
        if (n > 0) {
            served.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EAGAIN) {
            return served;
        } else {
            poll(&ready, 1, -1);
        }
    }
}

class HandMadeReport : public ReplayTest, public ::testing::WithParamInterface<HandMade> {};

TEST_P(HandMadeReport, SaysWhatItCannotReplay)
{
    const HandMade &report = GetParam();
    if (!report.report.empty()) {
        std::ofstream(file(report.in), std::ios::binary) << report.report;
    }
    std::string expected_err = report.err;
    if (const std::size_t at = expected_err.find("{guid}"); at != std::string::npos) {
        expected_err.replace(at, 6, stand_in_guid(hand_made()));
    }
    int reader = -1;
    if (report.alongside == Alongside::slow_out) {
        ASSERT_EQ(mkfifo(file(report.out).c_str(), 0600), 0) << std::strerror(errno);
        reader = open(file(report.out).c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0) << std::strerror(errno);
    }
    std::string served;
    const Outcome replay =
        run_alongside(INPUT_REPORT_REPLAY_PATH, dir, {report.in, report.out}, [&](pid_t pid) {
            switch (report.alongside) {
            case Alongside::nothing:
                break;
            case Alongside::sigterm:
            case Alongside::sigint:
                wait_for_out(pid, file(report.out));
                kill(pid, report.alongside == Alongside::sigterm ? SIGTERM : SIGINT);
                break;
            case Alongside::slow_out:
                served = serve_slowly(reader, 1300);
                break;
            }
        });
    if (reader >= 0) {
        close(reader);
        std::filesystem::remove(file(report.out));
        std::ofstream(file(report.out), std::ios::binary) << served;
    }
    EXPECT_EQ(replay.status, report.status) << replay.err;
    EXPECT_EQ(replay.err, expected_err);
    if (report.status == 1) {
        EXPECT_FALSE(std::filesystem::exists(file(report.out)));
        return;
    }
    const std::vector<json> b = read_report(file(report.out));
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.back()["kind"], "complete");
    // OUT's window: REPORT's and a second, as long as a report can be.
    const std::uint64_t window =
        json::parse(report.report.substr(0, report.report.find('\n')))["duration_ms"];
    EXPECT_EQ(b.front()["duration_ms"],
              std::min<std::uint64_t>(window + late_margin_ms, INPUT_REPORT_MAX_WINDOW_MS));
    if (report.replayed) {
        std::vector<Event> events = events_of(b);
        for (Event &event : events) {
            event.instance = 0;
        }
        EXPECT_EQ(events, *report.replayed);
    }
    if (report.held_at_end) {
        EXPECT_EQ(snapshots(b).end.at(0)["button_values"].at(0), *report.held_at_end);
    }
}

INSTANTIATE_TEST_SUITE_P(Program, HandMadeReport, ::testing::ValuesIn(hand_made_cases()),
                         [](const auto &info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

#endif

} // namespace

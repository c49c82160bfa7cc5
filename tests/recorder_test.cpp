// The recording lifecycle, the line formats and event capture, through real
// SDL: virtual joysticks and events pushed into SDL's queue.

#include "report_builder.h"
#include "report_file.h"
#include "sdl_allocator.h"

#include <atomic>

namespace {

using Recording = SdlTest;
using report_builder::assignments;
using report_builder::complete_line;
using report_builder::header_line;
using report_builder::snapshot;

// Compares the file byte for byte with lines built by report_builder, so a change in member order
// or spacing shows up as well as a wrong value.
TEST_F(Recording, NoJoystickReportIsExact)
{
    ASSERT_EQ(
        launcher_input_report_start(report_path("r.jsonl").c_str(), nullptr, nullptr, nullptr, 250),
        1);
    EXPECT_EQ(launcher_input_report_active(), 1);
    // Finishes the report at once, without waiting for the 250 ms to pass.
    launcher_input_report_stop(nullptr);
    EXPECT_EQ(launcher_input_report_active(), 0);

    const std::vector<std::string> lines = read_lines(file("r.jsonl"));
    // Header, enumeration, begin, end, enumeration, complete: with no joystick there are no device
    // lines. The ASSERT also keeps the indexes below in range.
    ASSERT_EQ(lines.size(), 6u);
    // The schema spelled out: this is where its text is checked.
    EXPECT_NE(lines[0].find(R"("schema":"talvex-input-report/1")"), std::string::npos) << lines[0];
    // The one value that cannot be known beforehand, so it is taken from the file and put into the
    // expected text.
    const unsigned elapsed_ms = json::parse(lines[5])["elapsed_ms"];
    EXPECT_EQ(read_file(file("r.jsonl")), header_line(250) + snapshot({}) +
                                              assignments("begin", {}) + assignments("end", {}) +
                                              snapshot({}) + complete_line(elapsed_ms, 0, 0));
    EXPECT_EQ(launcher_input_report_written(), 1);
}

TEST_F(Recording, WindowIsClampedInTheHeader)
{
    // Both limits are tried from each side: 99 is raised to 100 and 30001 lowered to 30000. The
    // largest Uint32 must come out as 30000 too, not wrap round to something small.
    const struct {
        Uint32 asked;
        unsigned written;
    } cases[] = {{0, 100},       {99, 100},      {100, 100},         {250, 250},
                 {30000, 30000}, {30001, 30000}, {UINT32_MAX, 30000}};
    for (const auto &c : cases) {
        const std::string path = report_path(std::to_string(c.asked));
        ASSERT_EQ(launcher_input_report_start(path.c_str(), nullptr, nullptr, nullptr, c.asked), 1);
        // Each recording has to be finished before the next case, as a start is refused while one
        // is active.
        launcher_input_report_stop(nullptr);
        EXPECT_EQ(read_lines(path).at(0) + "\n", header_line(c.written)) << "asked " << c.asked;
    }
}

// Paths recorded in the header go through the same quoting as every text.
TEST_F(Recording, TextsAreQuoted)
{
    const struct {
        const char *text;
        std::string written;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"C:\\Games\\launcher.cfg", R"(C:\\Games\\launcher.cfg)"},
        {"a\"b\\c", R"(a\"b\\c)"},
        {"line\nfeed\ttab\r", R"(line\u000afeed\u0009tab\u000d)"},
        {"\x01\x1f\x20\x7f", "\\u0001\\u001f \x7f"},
        {"Manette \xc3\xa9 \xe2\x98\x83", "Manette \xc3\xa9 \xe2\x98\x83"},
        {"\xff\xfe", "\xff\xfe"}, // not UTF-8: copied as it is
    };
    for (const auto &c : cases) {
        const std::string path = report_path("quoted.jsonl");
        // Every case records to the same path, so each start has to replace the report of the case
        // before.
        ASSERT_EQ(launcher_input_report_start(path.c_str(), nullptr, c.text, "keys.cfg", 100), 1);
        launcher_input_report_stop(nullptr);
        const std::string first = read_lines(path).at(0);
        EXPECT_EQ(first + "\n", header_line(100, c.written, "keys.cfg"));
        // With exceptions off, a line that does not parse gives a discarded value instead of
        // throwing. The case that is not UTF-8 needs this.
        const json parsed = json::parse(first, nullptr, false);
        // Reading the line back must give the original text. That cannot be asked of a null
        // pointer, nor of bytes that are not UTF-8.
        if (c.text && c.written.find('\xff') == std::string::npos) {
            ASSERT_FALSE(parsed.is_discarded()) << first;
            EXPECT_EQ(parsed["config_path"], c.text);
        }
    }
}

TEST_F(Recording, RefusedStartsChangeNothing)
{
    // The directory does not exist, and the start must not create it: the count of directory
    // entries at the end would show it.
    const std::string missing_dir = report_path("missing/r.jsonl");
    EXPECT_EQ(launcher_input_report_start(nullptr, nullptr, nullptr, nullptr, 1000), 0);
    EXPECT_EQ(launcher_input_report_start("", nullptr, nullptr, nullptr, 1000), 0);
    EXPECT_EQ(launcher_input_report_start(missing_dir.c_str(), nullptr, nullptr, nullptr, 1000), 0);
    EXPECT_EQ(
        launcher_input_report_start(report_path(".").c_str(), nullptr, nullptr, nullptr, 1000), 0);
    // A single name of 5000 characters, more than common file systems take.
    const std::string too_long = report_path(std::string(5000, 'n'));
    EXPECT_EQ(launcher_input_report_start(too_long.c_str(), nullptr, nullptr, nullptr, 1000), 0);
    EXPECT_EQ(launcher_input_report_active(), 0);

    ASSERT_EQ(
        launcher_input_report_start(report_path("first").c_str(), nullptr, nullptr, nullptr, 1000),
        1);
    // Refused because the first recording is active. That one must keep its own path and window:
    // the header is checked below for 1000, not 500.
    EXPECT_EQ(
        launcher_input_report_start(report_path("second").c_str(), nullptr, nullptr, nullptr, 500),
        0);
    EXPECT_FALSE(std::filesystem::exists(file("second")));
    // Pushed after the refusal, so the one event counted at the end shows that the first recording
    // still listens.
    push(SDL_EVENT_JOYSTICK_BUTTON_DOWN, 7, 0, 1);
    launcher_input_report_stop(nullptr);

    const std::vector<json> report = read_report(file("first"));
    EXPECT_EQ(report.front()["duration_ms"], 1000);
    EXPECT_EQ(report.back()["events"], 1);
    // One entry, the first report: none of the refused starts left anything behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// The value of a button line comes from the event type; only joystick axis,
// hat and button events are recorded.
TEST_F(Recording, RecordsJoystickEventsOnly)
{
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    push(SDL_EVENT_JOYSTICK_AXIS_MOTION, 3, 1, -32768);
    push(SDL_EVENT_JOYSTICK_AXIS_MOTION, 3, 1, 32767);
    // No real hat position has this value. It must be written as it came, as 255 and not as -1.
    push(SDL_EVENT_JOYSTICK_HAT_MOTION, 3, 0, 0xFF);
    // The `down` fields of this event and the next contradict their types, so the values 1 and 0
    // expected below can come only from the types. The instance is above the signed 32-bit range
    // and would turn negative if written as an int.
    SDL_Event down = joystick_event(SDL_EVENT_JOYSTICK_BUTTON_DOWN, 4000000000u, 255, 0);
    down.jbutton.down = false;
    SDL_Event up = joystick_event(SDL_EVENT_JOYSTICK_BUTTON_UP, 3, 2, 0);
    up.jbutton.down = true;
    ASSERT_TRUE(SDL_PushEvent(&down));
    ASSERT_TRUE(SDL_PushEvent(&up));
    // Neighbouring event types with everything else zero: only the type can tell the recorder to
    // leave them out.
    for (Uint32 ignored : {SDL_EVENT_GAMEPAD_BUTTON_DOWN, SDL_EVENT_GAMEPAD_AXIS_MOTION,
                           SDL_EVENT_JOYSTICK_BALL_MOTION, SDL_EVENT_JOYSTICK_ADDED,
                           SDL_EVENT_JOYSTICK_REMOVED, SDL_EVENT_KEY_DOWN}) {
        SDL_Event event{};
        event.type = ignored;
        SDL_PushEvent(&event);
    }
    launcher_input_report_stop(nullptr);

    const std::vector<json> report = read_report(file("r"));
    const std::vector<Event> expected = {{"axis", 3, 1, -32768},
                                         {"axis", 3, 1, 32767},
                                         {"hat", 3, 0, 255},
                                         {"button", 4000000000u, 255, 1},
                                         {"button", 3, 2, 0}};
    EXPECT_EQ(events_of(report), expected);
    EXPECT_EQ(report.back()["events"], 5);
    const std::string line = read_lines(file("r")).at(3);
    const json event = json::parse(line);
    // The elapsed time is copied from the line itself; everything around it, the order of members
    // included, is fixed.
    EXPECT_EQ(line, R"({"kind":"event","elapsed_ms":)" +
                        std::to_string(event["elapsed_ms"].get<unsigned>()) +
                        R"(,"control":"axis","instance":3,"index":1,"value":-32768})");
    EXPECT_LT(event["elapsed_ms"].get<unsigned>(), 30000u);
}

TEST_F(Recording, EventsPastTheLimitAreDropped)
{
    // The longest window there is. An event after the window's end is not counted as dropped, so a
    // short window on a slow machine could spoil the count.
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    // Four more than the limit of 4096, so the complete line has to say 4096 events and 4 dropped.
    for (int i = 0; i < 4100; ++i) {
        push(i % 2 ? SDL_EVENT_JOYSTICK_BUTTON_UP : SDL_EVENT_JOYSTICK_BUTTON_DOWN, 1, 0, 0);
    }
    launcher_input_report_stop(nullptr);

    const std::vector<json> report = read_report(file("r"));
    EXPECT_EQ(of_kind(report, "event").size(), 4096u);
    EXPECT_EQ(report.back()["events"], 4096);
    EXPECT_EQ(report.back()["dropped"], 4);
}

// The window is long enough for the first event and tick to come inside it
// on a busy machine.
TEST_F(Recording, WindowEndsAtTheNextTick)
{
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 1000), 1);
    push(SDL_EVENT_JOYSTICK_BUTTON_DOWN, 1, 0, 1);
    // A tick inside the window must leave the recording open.
    launcher_input_report_tick(nullptr);
    EXPECT_EQ(launcher_input_report_active(), 1) << "finished inside the window";

    // 50 ms more than the window, counted from a moment after the start, so the window is over for
    // certain.
    SDL_Delay(1050);
    // Past the window but before the tick: still open, and events are
    // neither written nor counted as dropped.
    EXPECT_EQ(launcher_input_report_active(), 1);
    // This event comes too late, while the recording is still active. The counts below, one event
    // and none dropped, show that it went nowhere.
    push(SDL_EVENT_JOYSTICK_BUTTON_UP, 1, 0, 0);
    launcher_input_report_tick(nullptr);
    EXPECT_EQ(launcher_input_report_active(), 0);

    const std::vector<json> report = read_report(file("r"));
    EXPECT_EQ(report.back()["events"], 1);
    EXPECT_EQ(report.back()["dropped"], 0);
    EXPECT_GE(report.back()["elapsed_ms"].get<unsigned>(), 1000u);
}

TEST_F(Recording, IdleTickAndStopDoNothing)
{
    launcher_input_report_tick(nullptr);
    launcher_input_report_stop(nullptr);
    EXPECT_EQ(launcher_input_report_active(), 0);
    EXPECT_EQ(launcher_input_report_written(), 0) << "no report has finished yet";
}

TEST_F(Recording, NextRecordingStartsFromZero)
{
    ASSERT_EQ(
        launcher_input_report_start(report_path("a").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    push(SDL_EVENT_JOYSTICK_BUTTON_DOWN, 1, 0, 1);
    push(SDL_EVENT_JOYSTICK_BUTTON_UP, 1, 0, 0);
    launcher_input_report_stop(nullptr);
    // Kept now, so that the comparison after the second recording can find any change to the
    // finished file.
    const std::string first = read_file(file("a"));

    ASSERT_EQ(
        launcher_input_report_start(report_path("b").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    push(SDL_EVENT_JOYSTICK_BUTTON_DOWN, 1, 0, 1);
    launcher_input_report_stop(nullptr);

    EXPECT_EQ(read_file(file("a")), first);
    EXPECT_EQ(read_report(file("a")).back()["events"], 2);
    const std::vector<json> second = read_report(file("b"));
    EXPECT_EQ(second.back()["events"], 1);
    // Events or counters left over from the first recording would show up here as three events
    // instead of one.
    EXPECT_EQ(events_of(second), (std::vector<Event>{{"button", 1, 0, 1}}));
}

// A joystick unplugged during the recording: its held handle stays valid
// and the end snapshot no longer lists it.
TEST_F(Recording, JoystickRemovedDuringTheWindow)
{
    const SDL_JoystickID id = attach();
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    // The update after the detach lets SDL deal with the removal before the stop takes its end
    // snapshot.
    SDL_DetachVirtualJoystick(id);
    SDL_UpdateJoysticks();
    launcher_input_report_stop(nullptr);

    const std::vector<json> report = read_report(file("r"));
    const std::vector<json> counts = of_kind(report, "enumeration");
    // One enumeration for the start and one for the end; the ASSERT guards the two indexes.
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0]["raw_count"], 1);
    EXPECT_EQ(counts[1]["raw_count"], 0);
    EXPECT_EQ(report.back()["kind"], "complete");
    EXPECT_EQ(launcher_input_report_written(), 1);
}

// A launcher that shuts SDL down before the finish, and perhaps starts it
// again: SDL's tick count starts again from 0, so a time read from it now
// would lie. The next tick or stop finishes the report with an empty end
// snapshot and the latest time the recorder saw, and the next recording
// runs as any other.
TEST_F(Recording, SdlShutDownBeforeTheFinish)
{
    const struct {
        const char *name;
        bool init_again;
        void (*finish)(const launcher_input_model *);
    } cases[] = {
        {"quit, stop", false, launcher_input_report_stop},
        {"quit, tick", false, launcher_input_report_tick},
        {"quit, init, stop", true, launcher_input_report_stop},
        {"quit, init, tick", true, launcher_input_report_tick},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD));
        attach();
        // Started past the clock's 0, so that a clock that starts again
        // would go back.
        SDL_Delay(5);
        ASSERT_EQ(launcher_input_report_start(report_path(c.name).c_str(), nullptr, nullptr,
                                              nullptr, 30000),
                  1);
        SDL_Delay(20);
        push(SDL_EVENT_JOYSTICK_BUTTON_DOWN, 1, 0, 1);
        SDL_Quit();
        attached.clear();
        if (c.init_again) {
            ASSERT_TRUE(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD));
            attach();
        }
        EXPECT_EQ(launcher_input_report_active(), 1);
        c.finish(nullptr);
        EXPECT_EQ(launcher_input_report_active(), 0);

        const std::vector<json> report = read_report(file(c.name));
        EXPECT_EQ(of_kind(report, "enumeration").back()["raw_count"], 0);
        const std::vector<json> events = of_kind(report, "event");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(report.back()["kind"], "complete");
        EXPECT_EQ(report.back()["elapsed_ms"], events[0]["elapsed_ms"]);

        if (c.init_again) {
            const std::string next = std::string(c.name) + ", next";
            ASSERT_EQ(launcher_input_report_start(report_path(next).c_str(), nullptr, nullptr,
                                                  nullptr, 30000),
                      1);
            launcher_input_report_tick(nullptr);
            EXPECT_EQ(launcher_input_report_active(), 1) << "finished inside its window";
            launcher_input_report_stop(nullptr);
            const std::vector<json> second = read_report(file(next));
            EXPECT_EQ(of_kind(second, "enumeration").back()["raw_count"], 1);
            EXPECT_LT(second.back()["elapsed_ms"].get<unsigned>(), 30000u);
            SDL_Quit();
            attached.clear();
        }
    }
}

// The buffer of SDL's event watch list, which SDL reallocates to add a watch:
// found by adding a watch of the test's own, refused while `refusing` is set.
std::atomic<void *> watch_list = nullptr;
// Atomic, as is the buffer's address, because SDL may reallocate on other threads while the test
// sets them.
std::atomic<bool> refusing = false;
std::atomic<int> refused = 0;
// Set on this thread only: another thread's allocations are not the watch
// list's.
thread_local bool finding_watch_list = false;

// Stands in for SDL's realloc. When refusing, it returns null and leaves the old block alone, as a
// failing realloc does, so the watches already in the list stay usable.
void *SDLCALL realloc_or_refuse(void *memory, size_t size)
{
    // Only the watch list's own buffer is refused. Other reallocations go through, so the start
    // can fail at this one point alone.
    if (refusing && memory == watch_list) {
        ++refused;
        return nullptr;
    }
    void *moved = SdlAllocator::realloc_fn(memory, size);
    // The address returned is the one to remember, as the block may have moved. If several
    // reallocations happen while the flag is set, the last one counts.
    if (finding_watch_list) {
        watch_list = moved;
    }
    return moved;
}

// Without its watch a recording would record nothing and finish as if
// complete: the start is refused, and leaves neither a file nor a joystick
// open.
TEST_F(Recording, RefusedWatchRefusesTheStart)
{
    // Gives the start snapshot a joystick to open, so that the test can see it closed again after
    // the refusal.
    const SDL_JoystickID id = attach();
    SdlAllocator allocator(realloc_or_refuse, nullptr);
    const auto ignore = [](void *, SDL_Event *) { return true; };
    finding_watch_list = true;
    ASSERT_TRUE(SDL_AddEventWatch(ignore, nullptr));
    finding_watch_list = false;
    // The buffer has to stay in place after the removal, for the recorder's watch to reallocate
    // the same one. The count of refusals below would be 0 otherwise.
    SDL_RemoveEventWatch(ignore, nullptr);
    // With a null address, the refusal would hit every reallocation that starts from nothing, not
    // the watch list.
    ASSERT_NE(watch_list.load(), nullptr);

    refusing = true;
    const int started =
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 30000);
    // Lifted before anything is checked, so that the later start gets its memory.
    refusing = false;
    EXPECT_EQ(started, 0);
    // Exactly one refusal shows that the start failed over its watch and not for another reason.
    EXPECT_EQ(refused.load(), 1) << "the watch list's allocation refused";
    EXPECT_EQ(launcher_input_report_active(), 0);
    // SDL finds a joystick by its id only while it is open, so null means that no handle was left
    // behind.
    EXPECT_EQ(SDL_GetJoystickFromID(id), nullptr) << "the start snapshot's handle is closed";
    EXPECT_TRUE(std::filesystem::is_empty(dir));

    // Nothing of it remains: the next start records.
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    push(SDL_EVENT_JOYSTICK_BUTTON_DOWN, id, 0, 1);
    launcher_input_report_stop(nullptr);
    EXPECT_EQ(events_of(read_report(file("r"))), (std::vector<Event>{{"button", id, 0, 1}}));
}

} // namespace

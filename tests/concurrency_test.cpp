// The recorder while another thread sends joystick events, through real SDL:
// the tests ThreadSanitizer runs.

#include "report_file.h"
#include "sdl_allocator.h"

#include <atomic>
#include <thread>

namespace {

using Recording = SdlTest;

// A thread keeps pushing events while this one starts and stops recordings:
// no deadlock, no line after the complete line, and the counts agree.
TEST_F(Recording, EventsRacingTheFinish)
{
    std::atomic<bool> running = true;
    std::thread pusher([&running] {
        for (bool down = true; running; down = !down) {
            SDL_Event event = joystick_event(
                down ? SDL_EVENT_JOYSTICK_BUTTON_DOWN : SDL_EVENT_JOYSTICK_BUTTON_UP, 9, 1, down);
            SDL_PushEvent(&event);
        }
        // A full queue sets SDL's error, which lives in this thread's
        // storage; SDL frees it only for threads it started itself.
        SDL_CleanupTLS();
    });
    for (int round = 0; round < 40; ++round) {
        const std::string path = report_path(std::to_string(round));
        ASSERT_EQ(launcher_input_report_start(path.c_str(), nullptr, nullptr, nullptr, 30000), 1);
        SDL_Delay(round % 3);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        launcher_input_report_stop(nullptr);
    }
    running = false;
    pusher.join();

    for (int round = 0; round < 40; ++round) {
        const std::vector<json> report = read_report(file(std::to_string(round)));
        ASSERT_FALSE(report.empty());
        std::vector<std::string> kinds;
        for (const json &line : report) {
            if (kinds.empty() || line["kind"] != "event" || kinds.back() != "event") {
                kinds.push_back(line.value("phase", line["kind"].get<std::string>()));
            }
        }
        const std::vector<std::string> with_events = {"header", "enumeration", "begin",   "event",
                                                      "end",    "enumeration", "complete"};
        std::vector<std::string> without_events = with_events;
        without_events.erase(without_events.begin() + 3);
        EXPECT_TRUE(kinds == with_events || kinds == without_events) << "round " << round;
        EXPECT_EQ(report.back()["events"], of_kind(report, "event").size()) << "round " << round;
    }
}

// Button events SDL has sent, counted by an event watch of the test's own.
std::atomic<int> buttons_sent = 0;

bool SDLCALL count_buttons(void * /*userdata*/, SDL_Event *event)
{
    if (event->type == SDL_EVENT_JOYSTICK_BUTTON_DOWN ||
        event->type == SDL_EVENT_JOYSTICK_BUTTON_UP) {
        ++buttons_sent;
    }
    return true;
}

// Set on the thread whose SDL_free calls wait for another thread's button
// event: as if that thread were preempted there.
thread_local bool pausing = false;

void SDLCALL free_after_a_pause(void *memory)
{
    if (pausing && memory) {
        // The other thread's event comes at once, unless this thread holds
        // SDL's joystick lock, which sending an event waits for.
        const int before = buttons_sent;
        for (const Uint64 given_up = SDL_GetTicks() + 100;
             buttons_sent == before && SDL_GetTicks() < given_up;) {
            SDL_Delay(1);
        }
    }
    SdlAllocator::free_fn(memory);
}

// A thread keeps pressing and releasing a pad's button and letting SDL send
// the change, as SDL's own joystick thread does for some pads on Windows,
// while this one starts and stops recordings. The start is paused at each
// SDL_free it makes (the last ones come after the snapshot's values are
// read), so the thread gets to send a change there whatever the machine's
// pace, unless the start keeps it out. A change that fell between the start
// snapshot and the first event line would show as a line that repeats the
// value before it.
TEST_F(Recording, EventsRacingTheStart)
{
    const SDL_JoystickID id = attach();
    SDL_Joystick *pad = SDL_OpenJoystick(id);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_AddEventWatch(count_buttons, nullptr));
    SdlAllocator allocator(nullptr, free_after_a_pause);
    std::atomic<bool> running = true;
    std::thread presser([pad, &running] {
        for (bool down = true; running; down = !down) {
            SDL_SetJoystickVirtualButton(pad, 0, down);
            SDL_UpdateJoysticks();
        }
        SDL_CleanupTLS();
    });
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        const std::string path = report_path(std::to_string(round));
        pausing = true;
        const int started =
            launcher_input_report_start(path.c_str(), nullptr, nullptr, nullptr, 30000);
        pausing = false;
        EXPECT_EQ(started, 1);
        // A few changes sent after the start, whatever the machine's pace.
        for (const int at_start = buttons_sent; buttons_sent < at_start + 3;) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
        }
        launcher_input_report_stop(nullptr);
    }
    running = false;
    presser.join();
    SDL_RemoveEventWatch(count_buttons, nullptr);
    SDL_CloseJoystick(pad);

    for (int round = 0; round < rounds; ++round) {
        const std::vector<json> report = read_report(file(std::to_string(round)));
        const Snapshots found = snapshots(report);
        ASSERT_EQ(found.start.size(), 1u) << "round " << round;
        int previous = found.start[0]["button_values"][0];
        const std::vector<Event> events = events_of(report);
        EXPECT_GE(events.size(), 3u) << "round " << round;
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i], (Event{"button", id, 0, !previous}))
                << "round " << round << ", event line " << i;
            previous = events[i].value;
        }
    }
}

} // namespace

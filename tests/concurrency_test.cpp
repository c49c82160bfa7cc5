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

// Changes of a pad's axis another thread has been asked for, and those it
// has let SDL send.
std::atomic<int> changes_asked = 0;
std::atomic<int> changes_sent = 0;

void wait_for_changes()
{
    while (changes_sent < changes_asked) {
        SDL_Delay(1);
    }
}

// Set on the thread whose SDL_free calls are paused: as if that thread were
// preempted there while the other thread sends one change.
thread_local bool pausing = false;

void SDLCALL free_after_a_pause(void *memory)
{
    // Sending waits for SDL's joystick lock: while this thread holds it, the
    // change asked for at one pause is sent only once the lock is released,
    // and the pauses until then ask for no other. The guard only ends such
    // a pause; whatever the pace, the report shows where the change fell.
    if (pausing && memory && changes_sent == changes_asked) {
        ++changes_asked;
        for (const Uint64 given_up = SDL_GetTicks() + 500;
             changes_sent < changes_asked && SDL_GetTicks() < given_up;) {
            SDL_Delay(1);
        }
    }
    SdlAllocator::free_fn(memory);
}

// A thread moves a pad's axis and lets SDL send the change, as SDL's own
// joystick thread does for some pads on Windows, while this one starts and
// stops recordings. The start is paused at each SDL_free it makes (the last
// ones come after the snapshot's values are read) until the thread has sent
// one change there, unless the start keeps it out. Each change moves the
// axis one step further, so a change that fell between the start snapshot
// and the first event line shows as a line that skips a step, however many
// fell there.
TEST_F(Recording, EventsRacingTheStart)
{
    const SDL_JoystickID id = attach();
    SDL_Joystick *pad = SDL_OpenJoystick(id);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    changes_asked = 0;
    changes_sent = 0;
    SdlAllocator allocator(nullptr, free_after_a_pause);
    std::atomic<bool> running = true;
    std::thread mover([pad, &running] {
        while (running) {
            if (changes_sent == changes_asked) {
                SDL_Delay(1);
                continue;
            }
            SDL_SetJoystickVirtualAxis(pad, 0, static_cast<Sint16>(changes_sent + 1));
            SDL_UpdateJoysticks();
            ++changes_sent;
        }
        SDL_CleanupTLS();
    });
    // SDL sends an axis's first value again before its first move: moved
    // once before the recordings, each change is one event.
    ++changes_asked;
    wait_for_changes();
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        const std::string path = report_path(std::to_string(round));
        pausing = true;
        const int started =
            launcher_input_report_start(path.c_str(), nullptr, nullptr, nullptr, 30000);
        pausing = false;
        EXPECT_EQ(started, 1);
        // A few changes after the start, and any still due from it.
        changes_asked += 3;
        wait_for_changes();
        launcher_input_report_stop(nullptr);
    }
    running = false;
    mover.join();
    SDL_CloseJoystick(pad);

    for (int round = 0; round < rounds; ++round) {
        const std::vector<json> report = read_report(file(std::to_string(round)));
        const Snapshots found = snapshots(report);
        ASSERT_EQ(found.start.size(), 1u) << "round " << round;
        int previous = found.start[0]["axis_values"][0];
        const std::vector<Event> events = events_of(report);
        EXPECT_GE(events.size(), 3u) << "round " << round;
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i], (Event{"axis", id, 0, previous + 1}))
                << "round " << round << ", event line " << i;
            previous = events[i].value;
        }
    }
}

} // namespace

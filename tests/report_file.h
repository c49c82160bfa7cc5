// Reading reports back in tests, and the SDL fixture every test through SDL
// shares.
#pragma once

#include "launcher_input_report.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

// Keeps members in file order, so tests can check it.
using json = nlohmann::ordered_json;

// The whole file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path &path);

// The report's lines without their line feeds. Fails the test when the file
// does not end in a line feed or holds a carriage return.
std::vector<std::string> read_lines(const std::filesystem::path &path);

// Every line parsed as JSON; fails the test on a line that does not parse.
std::vector<json> read_report(const std::filesystem::path &path);

// The member names of an object, in file order.
std::vector<std::string> keys(const json &object);

// The lines of one kind, in order.
std::vector<json> of_kind(const std::vector<json> &report, const std::string &kind);

// The device lines of the start and end snapshots. Fails the test when the
// report has not two enumeration lines or their counts disagree with the
// device lines.
struct Snapshots {
    std::vector<json> start;
    std::vector<json> end;
};
Snapshots snapshots(const std::vector<json> &report);

// The event lines as (control, instance, index, value).
struct Event {
    std::string control;
    unsigned instance;
    unsigned index;
    int value;
    bool operator==(const Event &) const = default;
};
std::ostream &operator<<(std::ostream &out, const Event &event);
std::vector<Event> events_of(const std::vector<json> &report);

// Joystick and gamepad support up in SetUp, a private directory for report
// files, and in TearDown any recording stopped, every virtual joystick
// detached and SDL shut down.
class SdlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path file(const std::string &name) const { return dir / name; }
    // The same file's path as the recorder takes it: UTF-8 on every platform.
    std::string report_path(const std::string &name) const;

    struct Device {
        const char *name = "Test Pad";
        SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMEPAD;
        Uint16 axes = 2;
        Uint16 buttons = 4;
        Uint16 hats = 1;
        Uint16 vendor = 0x1234;
        Uint16 product = 0x5678;
        // Called on each of SDL's updates of the open joystick.
        void(SDLCALL *update)(void *userdata) = nullptr;
        void *userdata = nullptr;
    };
    SDL_JoystickID attach(const Device &device);
    SDL_JoystickID attach() { return attach(Device{}); }

    // Sets a virtual button and lets SDL deliver the change.
    static void press(SDL_Joystick *joystick, int button, bool down);

    std::filesystem::path dir;
    std::vector<SDL_JoystickID> attached;
};

// A joystick event as the input layer would queue it.
SDL_Event joystick_event(Uint32 type, SDL_JoystickID which, Uint8 index, int value);

// Pushes such an event into SDL's queue, past every event watch.
void push(Uint32 type, SDL_JoystickID which, Uint8 index, int value);

// The reports the players' download recorded under Wine in the VM (the
// vm_wine_recordings test, tests/vm/run-wine-scenarios.sh) against the
// scripts of input that made them: Windows' paths in SDL (RawInput, XInput)
// fed by devices the kernel emulates. Compared by counts and order, never by
// time.

#include "input_script.h"
#include "process.h"
#include "report_reader.h"
#include "uinput_kinds.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using input_report::Control;
using input_report::Device;

const std::filesystem::path reports_dir = VM_WINE_REPORTS_DIR;
const std::filesystem::path scenarios_dir = VM_WINE_SCENARIOS_DIR;

// A device rounds an axis's value to its own steps: an 8-bit axis's step is
// 257 of SDL's units.
constexpr int axis_tolerance = 257;

// SDL's axes of an XInput pad's triggers.
constexpr int left_trigger = 4;
constexpr int right_trigger = 5;

// SDL's RawInput driver, the GUID's driver byte: under Wine it takes the
// XInput-capable pad and matches it with its XInput slot.
constexpr int driver_rawinput = 'r';

struct Change {
    Control control;
    int index;
    int value;
    bool before_start = false;
};

std::string describe(const std::vector<Change> &changes)
{
    static const char *const names[] = {"axis", "hat", "button"};
    std::ostringstream out;
    for (const Change &change : changes) {
        out << "\n  " << names[static_cast<int>(change.control)] << " " << change.index << " = "
            << change.value;
    }
    return out.str();
}

bool near(int a, int b, Control control)
{
    return std::abs(a - b) <= (control == Control::axis ? axis_tolerance : 0);
}

// The script's changes, in order, for its one device.
std::vector<Change> scripted_changes(const std::filesystem::path &path)
{
    struct script script;
    char problem[512];
    if (!script_read(path.c_str(), &script, problem, sizeof problem)) {
        ADD_FAILURE() << problem;
        return {};
    }
    std::vector<Change> changes;
    for (int i = 0; i < script.count; ++i) {
        const script_step &step = script.steps[i];
        if (step.op == script_change) {
            const Control control = step.control == script_axis  ? Control::axis
                                    : step.control == script_hat ? Control::hat
                                                                 : Control::button;
            changes.push_back({control, step.index, step.value, step.before_start});
        }
    }
    script_free(&script);
    return changes;
}

std::string read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Scenario {
    std::filesystem::path report;
    input_report::Reading reading;
};

Scenario load(const std::string &name)
{
    Scenario scenario{reports_dir / (name + ".jsonl"), {}};
    scenario.reading = input_report::read_report_file(scenario.report.c_str());
    EXPECT_EQ(scenario.reading.verdict, input_report::Verdict::valid)
        << scenario.report << ": line " << scenario.reading.line << ": "
        << scenario.reading.problem;
    return scenario;
}

// The wired Xbox 360 pad of xinput.script, through Wine's udev bus.
TEST(WineVm, ConsoleProgramRecordedTheXboxPad)
{
    const Scenario scenario = load("xinput");
    const std::string report = scenario.report.string();
    EXPECT_EQ(read_file(report + ".status"), "0\n");
    EXPECT_EQ(read_file(report + ".stderr"), "");
    // Standard output in Windows' text mode.
    EXPECT_EQ(read_file(report + ".stdout"),
              "Press and release controller buttons, move sticks and D-pad.\r\nReport: " + report +
                  "\r\n");
    const input_report::Report &recorded = scenario.reading.report;
    ASSERT_EQ(recorded.start_devices.size(), 1u);
    const Device &pad = recorded.start_devices[0];
    const struct kind *shape = find_kind("xbox360");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(pad.vendor, shape->vendor);
    EXPECT_EQ(pad.product, shape->product);
    EXPECT_TRUE(pad.mapped) << pad.name;
}

// The GUID names SDL's RawInput driver, and the viewer says so.
TEST(WineVm, GuidAndViewerNameRawInput)
{
    const Scenario scenario = load("xinput");
    ASSERT_EQ(scenario.reading.report.start_devices.size(), 1u);
    const Device &pad = scenario.reading.report.start_devices[0];
    const SDL_GUID guid = SDL_StringToGUID(pad.guid.c_str());
    EXPECT_EQ(guid.data[14], driver_rawinput) << pad.guid;

    const Outcome outcome =
        run(INPUT_REPORT_VIEW_PATH, reports_dir, {"--json", scenario.report.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json view = nlohmann::json::parse(outcome.out, nullptr, false);
    ASSERT_FALSE(view.is_discarded()) << outcome.out;
    ASSERT_EQ(view.at("devices").size(), 1u);
    EXPECT_EQ(view.at("devices")[0].at("guid_decoded").at("driver"), "RawInput") << outcome.out;
}

// The events are the script's changes, none made up, each source's in the
// script's order. Under Wine some are lost, so the test takes any in-order
// part of them: SDL's RawInput driver reads the pad's buttons, sticks and
// D-pad through XInput, which SDL polls, and a press and release between two
// polls leave no trace (the emulator plays a step every 25 ms). The triggers
// come in RawInput's own queued reports, so a trigger's pull and release are
// always there.
// Wine's pad sends nothing before its first change: SDL holds it at rest at
// the start, and a change back to rest is no event.
TEST(WineVm, EventsAreTheScriptsChangesInOrder)
{
    const Scenario scenario = load("xinput");
    const input_report::Report &report = scenario.reading.report;
    ASSERT_EQ(report.start_devices.size(), 1u);
    Device held = report.start_devices[0];
    std::vector<Change> expected;
    for (const Change &change : scripted_changes(scenarios_dir / "xinput.script")) {
        if (change.before_start) {
            continue;
        }
        int &value =
            held.controls(change.control).values.at(static_cast<std::size_t>(change.index));
        if (!near(value, change.value, change.control)) {
            expected.push_back(change);
        }
        value = change.value;
    }
    // SDL sends an axis's value at the start again right before its first
    // move, as on Linux: SDL's, not the script's.
    std::vector<Change> recorded;
    std::vector<bool> moved(held.controls(Control::axis).values.size());
    for (const input_report::Event &event : report.events) {
        const auto index = static_cast<std::size_t>(event.index);
        if (event.control == Control::axis && index < moved.size() && !moved[index]) {
            moved[index] = true;
            if (event.value == report.start_devices[0].controls(Control::axis).values[index]) {
                continue;
            }
        }
        recorded.push_back({event.control, static_cast<int>(event.index), event.value});
    }
    const auto same = [](const Change &a, const Change &b) {
        return a.control == b.control && a.index == b.index && near(a.value, b.value, a.control);
    };
    // The two sources keep their own order, not one between them: a
    // trigger's events can come before or after a button's polled earlier.
    for (const bool triggers : {true, false}) {
        const auto from_source = [&](const Change &change) {
            return (change.control == Control::axis &&
                    (change.index == left_trigger || change.index == right_trigger)) == triggers;
        };
        auto next = expected.begin();
        for (const Change &change : recorded) {
            if (!from_source(change)) {
                continue;
            }
            next = std::find_if(next, expected.end(),
                                [&](const Change &c) { return from_source(c) && same(change, c); });
            ASSERT_NE(next, expected.end())
                << "recorded, out of the script's order or not in it:" << describe(recorded)
                << "\nwhere the script made:" << describe(expected);
            ++next;
        }
    }
    const std::vector<Change> pull_and_release = {{Control::axis, right_trigger, 32767},
                                                  {Control::axis, right_trigger, -32768}};
    EXPECT_NE(std::search(recorded.begin(), recorded.end(), pull_and_release.begin(),
                          pull_and_release.end(), same),
              recorded.end())
        << "recorded:" << describe(recorded);
    EXPECT_EQ(report.dropped, 0u);
}

} // namespace

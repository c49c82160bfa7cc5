// The reports the VM recorded (the vm_recordings test, tests/vm/run-scenarios.sh)
// against the scripts of input that made them: SDL's evdev driver between
// devices the kernel emulates and the console program, as on a player's
// desktop. Compared by counts and order, never by time.

#include "process.h"
#include "scenario.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace vm;

const Suite suite = {VM_REPORTS_DIR, VM_SCENARIOS_DIR, nullptr, "\n"};

// The findings each scenario's report must give (and no others), with the
// device of the script each concerns: the viewer on real SDL's reports.
const std::map<std::string, Findings> expected_findings = {
    {"evdev",
     {{"connected_late", "late"},
      {"disconnected", "spare"},
      {"shared_guid", "generic"},
      {"shared_guid", "pad"},
      {"stick_drift", "pad"},
      {"stuck_button", "pad"}}},
    {"hidapi", {{"connected_late", "late"}, {"disconnected", "bt"}, {"shared_guid", "ds4"}}},
};

class Vm : public testing::TestWithParam<std::string> {};

// The console program as a player runs it, in the VM: its instruction on
// standard output, nothing on standard error, exit status 0.
TEST_P(Vm, ConsoleProgramRecorded)
{
    expect_console_program_recorded(suite, GetParam());
}

// Each device the script plugged in before the start is in the start snapshot
// with what the script set (a held button, an off-centre stick, a pulled
// trigger), and the end snapshot holds the script's last state of each
// device still plugged in, one plugged in during the recording included.
TEST_P(Vm, SnapshotsHoldTheScriptsStates)
{
    expect_snapshots_hold_the_scripts_states(suite, GetParam());
}

// Every change the script made to a device the recorder held is one event,
// in the script's order.
TEST_P(Vm, EveryChangeIsAnEventInOrder)
{
    const Scenario scenario = load_scenario(suite, GetParam());
    const input_report::Report &report = scenario.reading.report;
    for (const ScriptDevice &device : scenario.script) {
        if (!scenario.at_start.count(device.name)) {
            continue;
        }
        const Device *listed = by_instance(report.start_devices, scenario.at_start.at(device.name));
        std::vector<Change> recorded = recorded_changes(report, *listed);
        if (!device.at_end) {
            // SDL tells of a pad going away by setting each control to its
            // rest, an event for each not there already. SDL 3.4 gives a
            // HIDAPI pad's axes their rest, 0, at the open, where 3.2 takes
            // the first report's (a DualSense's centred stick reads 128):
            // a stick back at its centre then goes to 0 as the pad goes.
            while (recorded.size() > device.recorded.size() && recorded.back().value == 0) {
                recorded.pop_back();
            }
        }
        EXPECT_TRUE(recorded.size() == device.recorded.size() &&
                    std::equal(recorded.begin(), recorded.end(), device.recorded.begin(), same))
            << device.name << " recorded:" << describe(recorded)
            << "\nwhere the script made:" << describe(device.recorded);
    }
    // A device plugged in during the recording is not held: none of its
    // changes is an event.
    for (const input_report::Event &event : report.events) {
        EXPECT_TRUE(by_instance(report.start_devices, event.instance))
            << "an event of instance " << event.instance << ", not in the start snapshot";
    }
    EXPECT_EQ(report.dropped, 0u);
}

// The GUID says what SDL's driver read: the bus, the device's vendor,
// product and version, and the driver: none of SDL's own for evdev, HIDAPI
// ('h') for the HID pads, which SDL names itself.
TEST_P(Vm, GuidDecodes)
{
    const Scenario scenario = load_scenario(suite, GetParam());
    for (const ScriptDevice &device : scenario.script) {
        const auto &snapshot = device.at_start ? scenario.reading.report.start_devices
                                               : scenario.reading.report.end_devices;
        const auto &found = device.at_start ? scenario.at_start : scenario.at_end;
        if (!found.count(device.name)) {
            continue;
        }
        const Device *listed = by_instance(snapshot, found.at(device.name));
        const SDL_GUID guid = SDL_StringToGUID(listed->guid.c_str());
        Uint16 vendor = 0, product = 0, version = 0;
        SDL_GetJoystickGUIDInfo(guid, &vendor, &product, &version, nullptr);
        EXPECT_EQ(guid.data[0] | guid.data[1] << 8, device.bus)
            << device.name << " " << listed->guid;
        EXPECT_EQ(vendor, device.shape->vendor) << device.name;
        EXPECT_EQ(product, device.shape->product) << device.name;
        EXPECT_EQ(version, device.shape->version) << device.name;
        EXPECT_EQ(guid.data[14], device.driver) << device.name << " " << listed->guid;
        if (device.sdl_name) {
            EXPECT_EQ(listed->name, device.sdl_name);
        }
    }
}

// SDL's mapping for a GUID as SDL gives it for a listed joystick: without
// the platform field, which only a mapping looked up by GUID carries.
std::string sdl_mapping(const std::string &guid)
{
    char *found = SDL_GetGamepadMappingForGUID(SDL_StringToGUID(guid.c_str()));
    std::string mapping = found ? found : "";
    SDL_free(found);
    const std::size_t platform = mapping.find("platform:");
    if (platform != std::string::npos) {
        mapping.erase(platform, mapping.find(',', platform) + 1 - platform);
    }
    return mapping;
}

// The mapping recorded is SDL's own for the GUID (the console program adds
// none), and a pad SDL has none for is recorded as no gamepad, or with the
// mapping SDL makes from a pad's own controls at its open, named after the
// pad: SDL 3.4's database no longer maps the wired Xbox 360 pad on Linux,
// as 3.2's did ("X360 Controller"), and SDL makes it one of the same
// bindings ("Xbox 360 Controller").
TEST_P(Vm, MappingIsSdls)
{
    ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError();
    const Scenario scenario = load_scenario(suite, GetParam());
    int mapped = 0;
    for (const Device &device : scenario.reading.report.start_devices) {
        const std::string expected = sdl_mapping(device.guid);
        if (expected.empty() && device.mapped) {
            EXPECT_EQ(device.mapping.rfind(device.guid + "," + device.name + ",", 0), 0u)
                << device.name << ": " << device.mapping;
        } else {
            EXPECT_EQ(device.mapped, !expected.empty()) << device.name;
            EXPECT_EQ(device.mapping, expected) << device.name;
        }
        mapped += device.mapped;
    }
    EXPECT_GT(mapped, 0) << "no device SDL maps: the comparison shows nothing";
    SDL_Quit();
}

// The viewer finds on a real driver's report what the script did to the
// devices (a held button, drift, a disconnect), and nothing else.
TEST_P(Vm, ViewerFindsWhatTheScriptDid)
{
    expect_viewer_findings(suite, load_scenario(suite, GetParam()),
                           expected_findings.at(GetParam()));
}

// The replay through SDL's virtual driver gives back every event but the
// values SDL's drivers repeated at an axis's first move (which SDL sends
// for no virtual joystick), and the same findings.
TEST_P(Vm, ReplayGivesTheSameEventsAndFindings)
{
    const Scenario scenario = load_scenario(suite, GetParam());
    const std::filesystem::path directory = own_directory(suite.reports);
    const std::filesystem::path replayed = directory / "replayed.jsonl";
    const Outcome outcome =
        run(INPUT_REPORT_REPLAY_PATH, directory, {scenario.report.string(), replayed.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const input_report::Reading again = input_report::read_report_file(replayed.c_str());
    ASSERT_EQ(again.verdict, input_report::Verdict::valid) << again.problem;
    const input_report::Report &report = scenario.reading.report;
    ASSERT_EQ(again.report.start_devices.size(), report.start_devices.size());
    std::size_t repeated = report.events.size();
    for (std::size_t i = 0; i < report.start_devices.size(); ++i) {
        const std::vector<Change> recorded = recorded_changes(report, report.start_devices[i]);
        repeated -= recorded.size();
        const std::vector<Change> back =
            recorded_changes(again.report, again.report.start_devices[i]);
        EXPECT_TRUE(back.size() == recorded.size() &&
                    std::equal(back.begin(), back.end(), recorded.begin(), same))
            << report.start_devices[i].name << " replayed:" << describe(back)
            << "\nwhere the recording has:" << describe(recorded);
    }
    // It says which it could not replay.
    EXPECT_NE(outcome.err.find("not replayed: " + std::to_string(repeated) +
                               " events repeating a control's value"),
              std::string::npos)
        << outcome.err;
    // A replayed device has its virtual joystick's GUID, made of its name and
    // ids alone: the same pad over USB and over Bluetooth share one there,
    // so whether devices share a GUID is the recording's to say, not the
    // replay's.
    std::vector<std::string> codes, codes_again;
    for (const auto &[code, instance] : viewer_findings(scenario.report, directory)) {
        if (code != "shared_guid") {
            codes.push_back(code);
        }
    }
    for (const auto &[code, instance] : viewer_findings(replayed, directory)) {
        if (code != "shared_guid") {
            codes_again.push_back(code);
        }
    }
    EXPECT_EQ(codes_again, codes);
    std::filesystem::remove(replayed);
}

const testing::Environment *const scripts_checked = testing::AddGlobalTestEnvironment(
    new EachScriptHasARow(suite.scripts, names_of(expected_findings)));

INSTANTIATE_TEST_SUITE_P(Scenarios, Vm, testing::ValuesIn(names_of(expected_findings)),
                         [](const testing::TestParamInfo<std::string> &info) {
                             return info.param;
                         });

} // namespace

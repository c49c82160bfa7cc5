// The reports the VM recorded (the vm_recordings test, tests/vm/run-scenarios.sh)
// against the scripts of input that made them: SDL's evdev driver between
// devices the kernel emulates and the console program, as on a player's
// desktop. Compared by counts and order, never by time.

#include "input_script.h"
#include "process.h"
#include "report_reader.h"
#include "uinput_kinds.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using input_report::Control;
using input_report::Device;

const std::filesystem::path reports_dir = VM_REPORTS_DIR;
const std::filesystem::path scenarios_dir = VM_SCENARIOS_DIR;

// A working directory of the running test's own: run() keeps a program's
// output streams in files there, and ctest runs these tests side by side.
std::filesystem::path own_directory()
{
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::filesystem::path directory = reports_dir / "runs" / name;
    std::filesystem::create_directories(directory);
    return directory;
}

// A device rounds an axis's value to its own steps: an 8-bit axis's step is
// 257 of SDL's units.
constexpr int axis_tolerance = 257;

// The USB bus, as an SDL GUID's first 16 bits hold it.
constexpr int usb_bus = 0x03;

// The findings each scenario's report must give (and no others), with the
// device of the script each concerns: the viewer on real SDL's reports.
const std::map<std::string, std::vector<std::pair<std::string, std::string>>> expected_findings = {
    {"evdev",
     {{"connected_late", "late"},
      {"disconnected", "spare"},
      {"shared_guid", "generic"},
      {"shared_guid", "pad"},
      {"stick_drift", "pad"},
      {"stuck_button", "pad"}}},
    {"hidapi", {{"connected_late", "late"}, {"disconnected", "bt"}, {"shared_guid", "ds4"}}},
};

struct Change {
    Control control;
    int index;
    int value;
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

bool same(const Change &recorded, const Change &scripted)
{
    const int tolerance = scripted.control == Control::axis ? axis_tolerance : 0;
    return recorded.control == scripted.control && recorded.index == scripted.index &&
           std::abs(recorded.value - scripted.value) <= tolerance;
}

struct Values {
    std::vector<int> axes, buttons, hats;

    std::vector<int> &of(Control control)
    {
        return control == Control::axis ? axes : control == Control::hat ? hats : buttons;
    }
};

// The pads uhid_devices plays, as SDL's HIDAPI drivers show them: SDL's
// controls (buttons in the order of its gamepad buttons, the touchpad's
// click 11th and a DualSense's mute button 12th; sticks read from 0 to 255,
// resting at 128; triggers resting released; the D-pad a hat), no version
// (uhid gives SDL none), the bus and SDL's name of the pad.
struct HidapiPad {
    struct kind shape;
    int bus;
    const char *sdl_name;
};

constexpr int bluetooth_bus = 0x05;

struct kind hidapi_shape(const char *name, unsigned short product, int buttons)
{
    struct kind shape {};
    shape.name = name;
    shape.product_name = "";
    shape.vendor = 0x054c;
    shape.product = product;
    shape.button_count = buttons;
    shape.axis_count = 6;
    for (int i = 0; i < shape.axis_count; ++i) {
        shape.axes[i] = {0, 0, 255, i < 4 ? 128 : 0, 0}; // sticks, then triggers
    }
    shape.hats = 1;
    return shape;
}

const HidapiPad hidapi_pads[] = {
    {hidapi_shape("dualshock4", 0x09cc, 12), usb_bus, "PS4 Controller"},
    {hidapi_shape("dualsense", 0x0ce6, 13), usb_bus, "DualSense Wireless Controller"},
    {hidapi_shape("dualsense-bt", 0x0ce6, 13), bluetooth_bus, "DualSense Wireless Controller"},
};

const HidapiPad *find_hidapi_pad(const char *name)
{
    for (const HidapiPad &pad : hidapi_pads) {
        if (std::strcmp(pad.shape.name, name) == 0) {
            return &pad;
        }
    }
    return nullptr;
}

// A device of a script, as the script leaves it.
struct ScriptDevice {
    std::string name;
    const struct kind *shape = nullptr;
    int bus = usb_bus;
    char driver = 0;                // SDL's driver byte in the GUID: none for evdev
    const char *sdl_name = nullptr; // the name SDL gives it, where not the device's
    bool at_start = false;
    bool at_end = true;
    Values start;
    Values now;
    std::vector<Change> recorded; // its changes after the start, while the recorder holds it
};

Control control_of(script_control control)
{
    return control == script_axis  ? Control::axis
           : control == script_hat ? Control::hat
                                   : Control::button;
}

Values at_rest(const struct kind &shape)
{
    Values values;
    for (int i = 0; i < shape.axis_count; ++i) {
        const struct axis &axis = shape.axes[i];
        values.axes.push_back(static_cast<int>(std::lround(
            (axis.rest - axis.minimum) * 65535.0 / (axis.maximum - axis.minimum) - 32768)));
    }
    values.buttons.assign(static_cast<std::size_t>(shape.button_count), 0);
    values.hats.assign(static_cast<std::size_t>(shape.hats), 0);
    return values;
}

std::vector<ScriptDevice> read_script(const std::filesystem::path &path)
{
    struct script script;
    char problem[512];
    if (!script_read(path.c_str(), &script, problem, sizeof problem)) {
        ADD_FAILURE() << problem;
        return {};
    }
    std::vector<ScriptDevice> devices;
    for (int i = 0; i < script.count; ++i) {
        const script_step &step = script.steps[i];
        const auto device =
            std::find_if(devices.rbegin(), devices.rend(),
                         [&](const ScriptDevice &d) { return d.name == step.device; });
        if (step.op == script_plug) {
            ScriptDevice plugged;
            plugged.name = step.device;
            plugged.shape = find_kind(step.kind);
            if (const HidapiPad *pad = find_hidapi_pad(step.kind)) {
                plugged.shape = &pad->shape;
                plugged.bus = pad->bus;
                plugged.driver = 'h';
                plugged.sdl_name = pad->sdl_name;
            }
            if (!plugged.shape) {
                ADD_FAILURE() << path << ": no device kind " << step.kind;
                break;
            }
            plugged.at_start = step.before_start;
            plugged.start = plugged.now = at_rest(*plugged.shape);
            devices.push_back(plugged);
        } else if (step.op == script_unplug) {
            device->at_end = false;
        } else {
            const Control control = control_of(step.control);
            device->now.of(control).at(static_cast<std::size_t>(step.index)) = step.value;
            if (step.before_start) {
                device->start.of(control).at(static_cast<std::size_t>(step.index)) = step.value;
            } else if (device->at_start) {
                device->recorded.push_back({control, step.index, step.value});
            }
        }
    }
    script_free(&script);
    return devices;
}

bool values_match(const Device &device, const Values &values)
{
    const auto near = [](const std::vector<int> &a, const std::vector<int> &b, int tolerance) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](int x, int y) {
                   return std::abs(x - y) <= tolerance;
               });
    };
    return near(device.controls(Control::axis).values, values.axes, axis_tolerance) &&
           near(device.controls(Control::button).values, values.buttons, 0) &&
           near(device.controls(Control::hat).values, values.hats, 0);
}

std::string describe(const Device &device)
{
    const auto list = [](const std::vector<int> &values) {
        std::string text;
        for (int value : values) {
            text += " " + std::to_string(value);
        }
        return text;
    };
    return device.name + " (instance " + std::to_string(device.instance) + "): axes" +
           list(device.controls(Control::axis).values) + "; buttons" +
           list(device.controls(Control::button).values) + "; hats" +
           list(device.controls(Control::hat).values);
}

// The script's devices found in a snapshot, each by its identity and the
// values the script gave it there: instance by script device name.
std::map<std::string, std::uint32_t> find_in_snapshot(const std::vector<ScriptDevice> &script,
                                                      const std::vector<Device> &snapshot,
                                                      bool start)
{
    std::map<std::string, std::uint32_t> found;
    std::vector<bool> taken(snapshot.size());
    for (const ScriptDevice &device : script) {
        if (!(start ? device.at_start : device.at_end)) {
            continue;
        }
        const Values &values = start ? device.start : device.now;
        bool matched = false;
        for (std::size_t i = 0; i < snapshot.size() && !matched; ++i) {
            const Device &listed = snapshot[i];
            if (!taken[i] && listed.vendor == device.shape->vendor &&
                listed.product == device.shape->product && values_match(listed, values)) {
                taken[i] = matched = true;
                found[device.name] = listed.instance;
            }
        }
        if (!matched) {
            std::string listed;
            for (const Device &d : snapshot) {
                listed += "\n  " + describe(d);
            }
            ADD_FAILURE() << device.name << " as the script has it is not in the "
                          << (start ? "start" : "end") << " snapshot, which lists:" << listed;
        }
    }
    EXPECT_EQ(found.size(), snapshot.size()) << "the snapshot lists devices the script has not";
    return found;
}

// A device's recorded events. SDL's evdev driver sends an axis's value at
// the start again right before its first move: those are SDL's, not the
// script's.
std::vector<Change> recorded_changes(const input_report::Report &report, const Device &device)
{
    std::vector<Change> changes;
    std::vector<bool> moved(device.controls(Control::axis).values.size());
    for (const input_report::Event &event : report.events) {
        if (event.instance != device.instance) {
            continue;
        }
        const int index = static_cast<int>(event.index);
        if (event.control == Control::axis && index < static_cast<int>(moved.size()) &&
            !moved[static_cast<std::size_t>(index)]) {
            moved[static_cast<std::size_t>(index)] = true;
            if (event.value ==
                device.controls(Control::axis).values[static_cast<std::size_t>(index)]) {
                continue;
            }
        }
        changes.push_back({event.control, index, event.value});
    }
    return changes;
}

const Device *by_instance(const std::vector<Device> &devices, std::uint32_t instance)
{
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const Device &device) {
        return device.instance == instance;
    });
    return found == devices.end() ? nullptr : &*found;
}

// A scenario's script and the report the VM recorded of it.
struct Scenario {
    std::string name;
    std::vector<ScriptDevice> script;
    input_report::Reading reading;
    std::map<std::string, std::uint32_t> at_start, at_end;

    std::filesystem::path report() const { return reports_dir / (name + ".jsonl"); }
};

Scenario load(const std::string &name)
{
    Scenario scenario;
    scenario.name = name;
    scenario.script = read_script(scenarios_dir / (name + ".script"));
    scenario.reading = input_report::read_report_file(scenario.report().c_str());
    EXPECT_EQ(scenario.reading.verdict, input_report::Verdict::valid)
        << scenario.report() << ": line " << scenario.reading.line << ": "
        << scenario.reading.problem;
    scenario.at_start =
        find_in_snapshot(scenario.script, scenario.reading.report.start_devices, true);
    scenario.at_end = find_in_snapshot(scenario.script, scenario.reading.report.end_devices, false);
    return scenario;
}

std::string read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Vm : public testing::TestWithParam<std::string> {};

// The console program as a player runs it, in the VM: its instruction on
// standard output, nothing on standard error, exit status 0.
TEST_P(Vm, ConsoleProgramRecorded)
{
    const std::string report = (reports_dir / (GetParam() + ".jsonl")).string();
    EXPECT_EQ(read_file(report + ".status"), "0\n");
    EXPECT_EQ(read_file(report + ".stderr"), "");
    EXPECT_EQ(read_file(report + ".stdout"),
              "Press and release controller buttons, move sticks and D-pad.\nReport: " + report +
                  "\n");
}

// Each device the script plugged in before the start is in the start snapshot
// with what the script set (a held button, an off-centre stick, a pulled
// trigger), and the end snapshot holds the script's last state of each
// device still plugged in, one plugged in during the recording included.
TEST_P(Vm, SnapshotsHoldTheScriptsStates)
{
    const Scenario scenario = load(GetParam());
    for (const ScriptDevice &device : scenario.script) {
        EXPECT_EQ(scenario.at_start.count(device.name), device.at_start ? 1u : 0u) << device.name;
        EXPECT_EQ(scenario.at_end.count(device.name), device.at_end ? 1u : 0u) << device.name;
    }
}

// Every change the script made to a device the recorder held is one event,
// in the script's order.
TEST_P(Vm, EveryChangeIsAnEventInOrder)
{
    const Scenario scenario = load(GetParam());
    const input_report::Report &report = scenario.reading.report;
    for (const ScriptDevice &device : scenario.script) {
        if (!scenario.at_start.count(device.name)) {
            continue;
        }
        const Device *listed = by_instance(report.start_devices, scenario.at_start.at(device.name));
        const std::vector<Change> recorded = recorded_changes(report, *listed);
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
    const Scenario scenario = load(GetParam());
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
// none), and a pad SDL has none for is recorded as no gamepad.
TEST_P(Vm, MappingIsSdls)
{
    ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError();
    const Scenario scenario = load(GetParam());
    int mapped = 0;
    for (const Device &device : scenario.reading.report.start_devices) {
        const std::string expected = sdl_mapping(device.guid);
        EXPECT_EQ(device.mapped, !expected.empty()) << device.name;
        EXPECT_EQ(device.mapping, expected) << device.name;
        mapped += device.mapped;
    }
    EXPECT_GT(mapped, 0) << "no device SDL maps: the comparison shows nothing";
    SDL_Quit();
}

nlohmann::json view(const std::filesystem::path &report)
{
    const Outcome outcome =
        run(INPUT_REPORT_VIEW_PATH, own_directory(), {"--json", report.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return nlohmann::json::parse(outcome.out, nullptr, false);
}

// (code, instance) of each finding of the viewer's --json.
std::vector<std::pair<std::string, std::uint32_t>> findings(const nlohmann::json &view)
{
    std::vector<std::pair<std::string, std::uint32_t>> found;
    for (const auto &finding : view.at("findings")) {
        std::uint32_t instance = 0;
        for (const auto &device : view.at("devices")) {
            if (device.at("number") == finding.at("device")) {
                instance = device.at("instance").get<std::uint32_t>();
            }
        }
        found.emplace_back(finding.at("code").get<std::string>(), instance);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The viewer finds on a real driver's report what the script did to the
// devices (a held button, drift, a disconnect), and nothing else.
TEST_P(Vm, ViewerFindsWhatTheScriptDid)
{
    const Scenario scenario = load(GetParam());
    std::vector<std::pair<std::string, std::uint32_t>> expected;
    for (const auto &[code, device] : expected_findings.at(GetParam())) {
        const auto &found = scenario.at_start.count(device) ? scenario.at_start : scenario.at_end;
        expected.emplace_back(code, found.count(device) ? found.at(device) : 0);
    }
    std::sort(expected.begin(), expected.end());
    const std::vector<std::pair<std::string, std::uint32_t>> found =
        findings(view(scenario.report()));
    EXPECT_EQ(found, expected);
}

// The replay through SDL's virtual driver gives back every event but the
// values SDL's drivers repeated at an axis's first move (which SDL sends
// for no virtual joystick), and the same findings.
TEST_P(Vm, ReplayGivesTheSameEventsAndFindings)
{
    const Scenario scenario = load(GetParam());
    const std::filesystem::path directory = own_directory();
    const std::filesystem::path replayed = directory / "replayed.jsonl";
    const Outcome outcome =
        run(INPUT_REPORT_REPLAY_PATH, directory, {scenario.report().string(), replayed.string()});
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
    for (const auto &[code, instance] : findings(view(scenario.report()))) {
        if (code != "shared_guid") {
            codes.push_back(code);
        }
    }
    for (const auto &[code, instance] : findings(view(replayed))) {
        if (code != "shared_guid") {
            codes_again.push_back(code);
        }
    }
    EXPECT_EQ(codes_again, codes);
    std::filesystem::remove(replayed);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Vm, testing::Values("evdev", "hidapi"),
                         [](const testing::TestParamInfo<std::string> &info) {
                             return info.param;
                         });

} // namespace

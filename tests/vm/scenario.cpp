/*
 * Replays a script of input into the state and changes a recording of it should show, and holds
 * the recorded report against them with GoogleTest expectations. read_script turns steps into
 * ScriptDevice records, and load_scenario pairs those with the devices in the report's two
 * snapshots. From then on a script device is known by its SDL instance, which is how events and
 * the viewer's findings are traced back to it. Failures here are non-fatal: a helper that meets
 * one still returns what it has, so one run can show several mismatches.
 */
#include "scenario.h"

#include "../process.h"
#include "hid_kinds.h"
#include "input_script.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vm {
namespace {

// The pads uhid_devices plays (hid_kinds.h) as SDL's HIDAPI drivers show
// them: SDL's controls (hidapi_button()'s order; sticks read from 0 to 255,
// resting at 128; triggers resting released) and no version (uhid gives SDL
// none).
const struct kind &hidapi_shape(const HidKind &pad)
{
    // Built once, on the first call, and kept until the program ends, so read_script can store a
    // pointer to an entry in ScriptDevice::shape.
    static const auto shapes = [] {
        std::array<struct kind, std::size(hid_kinds)> shapes{};
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            struct kind &shape = shapes[i];
            shape.name = hid_kinds[i].name;
            shape.product_name = "";
            shape.vendor = hid_kinds[i].vendor;
            shape.product = hid_kinds[i].product;
            shape.button_count = hid_kinds[i].buttons;
            shape.axis_count = 6;
            for (int axis = 0; axis < shape.axis_count; ++axis) {
                shape.axes[axis] = {0, 0, 255, axis < 4 ? 128 : 0, 0}; // sticks, then triggers
            }
            shape.hats = 1;
        }
        return shapes;
    }();
    // The index comes from the pad's place in hid_kinds, so `pad` must refer to an element of that
    // table; a copy of one would give a meaningless index.
    return shapes[static_cast<std::size_t>(&pad - hid_kinds)];
}

Control control_of(script_control control)
{
    return control == script_axis  ? Control::axis
           : control == script_hat ? Control::hat
                                   : Control::button;
}

// The state of an untouched device in SDL's units: each axis's rest is rescaled from the device's
// own range to -32768..32767. With a range of 0 to 255, a stick resting at 128 gives 128 * 257 -
// 32768 = 128, and a trigger resting at 0 gives -32768. The range must not be empty, as its width
// is the divisor.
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

bool values_match(const Device &device, const Values &values)
{
    // The device's values come first, as only their no_value matches anything; testing it first
    // also keeps INT32_MIN out of the subtraction. The sizes are compared before std::equal, which
    // would otherwise read past a shorter `b`.
    const auto near = [](const std::vector<int> &a, const std::vector<int> &b, int tolerance) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](int x, int y) {
                   return x == no_value || std::abs(x - y) <= tolerance;
               });
    };
    return near(device.controls(Control::axis).values, values.axes, axis_tolerance) &&
           near(device.controls(Control::button).values, values.buttons, 0) &&
           near(device.controls(Control::hat).values, values.hats, 0);
}

} // namespace

// Each change starts with its own line break, so the text can follow a failure message directly;
// no changes give an empty string.
std::string describe(const std::vector<Change> &changes)
{
    std::ostringstream out;
    for (const Change &change : changes) {
        out << "\n  " << input_report::control_kind(change.control).name << " " << change.index
            << " = " << change.value;
    }
    return out.str();
}

// Only axes get a tolerance: a scripted 1000 accepts a recorded 743 to 1257, while a button or hat
// must match exactly.
bool same(const Change &recorded, const Change &scripted)
{
    const int tolerance = scripted.control == Control::axis ? axis_tolerance : 0;
    return recorded.control == scripted.control && recorded.index == scripted.index &&
           std::abs(recorded.value - scripted.value) <= tolerance;
}

// SDL's D-pad buttons start at 11, and the pad reports its D-pad as a hat, so the numbering closes
// up there: 10 is still the right shoulder, 11 the touchpad, 12 MISC1, and 13 or more is invalid.
SDL_GamepadButton hidapi_button(int index)
{
    constexpr int before_d_pad = SDL_GAMEPAD_BUTTON_DPAD_UP;
    return index < before_d_pad        ? static_cast<SDL_GamepadButton>(index)
           : index == before_d_pad     ? SDL_GAMEPAD_BUTTON_TOUCHPAD
           : index == before_d_pad + 1 ? SDL_GAMEPAD_BUTTON_MISC1
                                       : SDL_GAMEPAD_BUTTON_INVALID;
}

// Plays the steps in order, keeping two states per device: `start` stops changing once the
// recorder starts, `now` follows every step. An axis set to 1000 before the start and 2000 after
// it ends with 1000 in `start`, 2000 in `now` and one recorded change, to 2000. A script that
// cannot be read fails the test and gives no devices.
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
        // Searched from the back, so a name plugged more than once means its latest plug. Every
        // step but a plug needs an earlier plug of its device.
        const auto device =
            std::find_if(devices.rbegin(), devices.rend(),
                         [&](const ScriptDevice &d) { return d.name == step.device; });
        if (step.op == script_plug) {
            ScriptDevice plugged;
            plugged.name = step.device;
            plugged.shape = find_kind(step.kind);
            // A pad from hid_kinds replaces the shape, bus and driver byte set so far; other
            // devices keep ScriptDevice's defaults of USB and no driver byte.
            if (const HidKind *pad = find_hid_kind(step.kind)) {
                plugged.shape = &hidapi_shape(*pad);
                plugged.bus = pad->bus;
                plugged.driver = hidapi_driver;
                plugged.sdl_name = pad->sdl_name;
            }
            if (!plugged.shape) {
                ADD_FAILURE() << path << ": no device kind " << step.kind;
                // Leaves the loop rather than the function, so that script_free below still runs.
                break;
            }
            plugged.at_start = step.before_start;
            plugged.start = plugged.now = at_rest(*plugged.shape);
            devices.push_back(plugged);
        } else if (step.op == script_unplug) {
            device->at_end = false;
        } else {
            const Control control = control_of(step.control);
            // at() throws for an index the device's shape does not have, rather than writing
            // outside the values.
            device->now.of(control).at(static_cast<std::size_t>(step.index)) = step.value;
            if (step.before_start) {
                device->start.of(control).at(static_cast<std::size_t>(step.index)) = step.value;
            } else if (device->at_start) {
                // A device plugged in after the start gets no recorded changes; only its last
                // state is checked, against the end snapshot.
                device->recorded.push_back({control, step.index, step.value});
            }
        }
    }
    script_free(&script);
    return devices;
}

std::string describe(const Device &device)
{
    const auto list = [](const std::vector<int> &values) {
        std::string text;
        for (int value : values) {
            text += value == no_value ? " -" : " " + std::to_string(value);
        }
        return text;
    };
    return device.name + " (instance " + std::to_string(device.instance) + "): axes" +
           list(device.controls(Control::axis).values) + "; buttons" +
           list(device.controls(Control::button).values) + "; hats" +
           list(device.controls(Control::hat).values);
}

// Pairs greedily, in script order: each device takes the first free entry with its vendor, product
// and values. Of two identical pads in the same state, the first in the script gets the first
// listed.
std::map<std::string, std::uint32_t>
find_in_snapshot(const std::vector<ScriptDevice> &script, const std::vector<Device> &snapshot,
                 bool start, const std::map<std::string, std::uint32_t> &kept)
{
    std::map<std::string, std::uint32_t> found;
    // Entries already claimed, so that two script devices cannot both be matched to one listed
    // device.
    std::vector<bool> taken(snapshot.size());
    for (const ScriptDevice &device : script) {
        if (!(start ? device.at_start : device.at_end)) {
            continue;
        }
        const Values &values = start ? device.start : device.now;
        // A device SDL kept since the start keeps its instance: another of the
        // same kind, whatever it holds, is not this one.
        const auto instance = kept.find(device.name);
        bool matched = false;
        for (std::size_t i = 0; i < snapshot.size() && !matched; ++i) {
            const Device &listed = snapshot[i];
            if (instance != kept.end() && listed.instance != instance->second) {
                continue;
            }
            if (!taken[i] && listed.vendor == device.shape->vendor &&
                listed.product == device.shape->product && values_match(listed, values)) {
                taken[i] = matched = true;
                found[device.name] = listed.instance;
            }
        }
        // The whole snapshot goes into the message, since the near miss, such as one axis out of
        // tolerance, is usually what explains the failure.
        if (!matched) {
            std::string listed;
            for (const Device &d : snapshot) {
                listed += "\n  " + describe(d);
            }
            ADD_FAILURE() << device.name << " as the script has it is not in the "
                          << (start ? "start" : "end") << " snapshot, which lists:" << listed;
        }
    }
    // Each match claims a different entry, so equal sizes mean that no listed device is left over.
    // A device not found above makes the sizes differ too.
    EXPECT_EQ(found.size(), snapshot.size()) << "the snapshot lists devices the script has not";
    return found;
}

// `device` must come from the start snapshot, as its axis values decide which events are dropped.
// For an axis starting at 128, the events 128, 5000, 128 give 5000, 128: only the first event can
// be the repeat, and a later return to the start value is a real change.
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
            // Set whether or not the event is dropped, so the comparison is made once per axis.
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

// The pointer is into `devices` and lasts only as long as that vector is left unchanged; null if
// no device has the instance.
const Device *by_instance(const std::vector<Device> &devices, std::uint32_t instance)
{
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const Device &device) {
        return device.instance == instance;
    });
    return found == devices.end() ? nullptr : &*found;
}

Scenario load_scenario(const Suite &suite, const std::string &name)
{
    Scenario scenario;
    scenario.report = suite.reports / (name + ".jsonl");
    scenario.script = read_script(suite.scripts / (name + ".script"));
    scenario.reading = input_report::read_report_file(scenario.report.c_str());
    EXPECT_EQ(scenario.reading.verdict, input_report::Verdict::valid)
        << scenario.report << ": line " << scenario.reading.line << ": "
        << scenario.reading.problem;
    scenario.compared = suite.renumber ? suite.renumber(scenario.reading.report, scenario.script)
                                       : scenario.reading.report;
    // The start must be searched first: its instances are passed to the end search, which holds
    // each device to the one it had.
    scenario.at_start = find_in_snapshot(scenario.script, scenario.compared.start_devices, true);
    scenario.at_end =
        find_in_snapshot(scenario.script, scenario.compared.end_devices, false, scenario.at_start);
    return scenario;
}

void expect_console_program_recorded(const Suite &suite, const std::string &name)
{
    const std::string path = (suite.reports / (name + ".jsonl")).string();
    EXPECT_EQ(read_file(path + ".status"), "0\n");
    EXPECT_EQ(read_file(path + ".stderr"), "");
    EXPECT_EQ(read_file(path + ".stdout"),
              "Press and release controller buttons, move sticks and D-pad." + suite.newline +
                  "Report: " + path + suite.newline);
}

// load_scenario has already compared the values; the counts here also require that a device absent
// at a snapshot was not found in it.
void expect_snapshots_hold_the_scripts_states(const Suite &suite, const std::string &name)
{
    const Scenario scenario = load_scenario(suite, name);
    for (const ScriptDevice &device : scenario.script) {
        EXPECT_EQ(scenario.at_start.count(device.name), device.at_start ? 1u : 0u) << device.name;
        EXPECT_EQ(scenario.at_end.count(device.name), device.at_end ? 1u : 0u) << device.name;
    }
}

void expect_viewer_findings(const Suite &suite, const Scenario &scenario, const Findings &expected)
{
    std::vector<std::pair<std::string, std::uint32_t>> instances;
    for (const auto &[code, device] : expected) {
        // The start's instance is preferred, which also covers a device unplugged later; one
        // plugged in after the start is found only in `at_end`.
        const auto &found = scenario.at_start.count(device) ? scenario.at_start : scenario.at_end;
        instances.emplace_back(code, found.count(device) ? found.at(device) : 0);
    }
    // viewer_findings returns its pairs sorted, so these must be too. Repeated findings count, as
    // the lists are compared whole.
    std::sort(instances.begin(), instances.end());
    EXPECT_EQ(viewer_findings(scenario.report, own_directory(suite.reports)), instances);
}

void EachScriptHasARow::SetUp()
{
    std::vector<std::string> scripts;
    for (const auto &entry : std::filesystem::directory_iterator(scripts_)) {
        if (entry.path().extension() == ".script") {
            scripts.push_back(entry.path().stem().string());
        }
    }
    // Directory order is unspecified, so both lists are sorted before comparing. Duplicates stay
    // in, so a row entered twice fails as well.
    std::sort(scripts.begin(), scripts.end());
    std::vector<std::string> rows = names_;
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(scripts, rows) << "the scripts in " << scripts_ << ", then the test's rows";
}

std::string read_file(const std::filesystem::path &path)
{
    // Binary mode keeps line ends as they were written, which the check of a suite's `newline`
    // depends on. A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path own_directory(const std::filesystem::path &base)
{
    // There is a current test only while one runs, so this cannot be called from an Environment's
    // SetUp.
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterized tests have slashes in their names, which would nest directories:
    // "All/Pads.Match/one" becomes "All_Pads.Match_one".
    std::replace(name.begin(), name.end(), '/', '_');
    const std::filesystem::path directory = base / "runs" / name;
    std::filesystem::create_directories(directory);
    return directory;
}

std::vector<std::pair<std::string, std::uint32_t>>
viewer_findings(const std::filesystem::path &report, const std::filesystem::path &directory)
{
    const Outcome outcome = run(INPUT_REPORT_VIEW_PATH, directory, {"--json", report.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // With exceptions turned off, bad JSON comes back as a discarded value, so the failure below
    // can show the output itself.
    const nlohmann::json view = nlohmann::json::parse(outcome.out, nullptr, false);
    std::vector<std::pair<std::string, std::uint32_t>> found;
    if (view.is_discarded()) {
        ADD_FAILURE() << "the viewer's --json is not JSON: " << outcome.out;
        return found;
    }
    for (const auto &finding : view.at("findings")) {
        // A finding names its device by the viewer's own number, which is looked up here to get
        // the SDL instance; 0 stays if no listed device has that number.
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

} // namespace vm

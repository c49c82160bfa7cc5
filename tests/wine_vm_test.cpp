// The reports the players' download recorded under Wine in the VM (the
// vm_wine_recordings test, tests/vm/run-wine-scenarios.sh) against the
// scripts of input that made them: Windows' paths in SDL (RawInput with
// XInput, XInput alone, DirectInput, HIDAPI) fed by devices the
// kernel emulates. Compared by counts and order, never by time.
//
// A script numbers a device's controls as SDL does on Linux; a Windows
// driver numbers them its own way. The report's gamepad mapping says which
// of its controls is which gamepad button or axis, and SDL's Linux numbering
// the same of the script's, so each recorded control is compared with the
// script's control of the same gamepad element.

#include "process.h"
#include "scenario.h"
#include "sdl/gamepad_mapping.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vm;

// SDL's Windows drivers, the GUID's driver byte: RawInput, which takes a
// pad Wine offers to XInput and reads part of it through XInput; XInput,
// which takes such a pad when RawInput is off (xinput_driver.env); none of
// SDL's for DirectInput; and SDL's HIDAPI (hidapi_driver), which takes the
// Sony pads where Wine lists HID devices to it (hidapi.env).
constexpr char rawinput_driver = 'r';
constexpr char xinput_driver = 'x';
constexpr char directinput_driver = 0;

// A control as a driver numbers it.
using RawControl = std::pair<Control, int>;

// A gamepad element: SDL_GAMEPAD_BINDTYPE_BUTTON or _AXIS, and which.
using Element = std::pair<SDL_GamepadBindingType, int>;

// The gamepad element each raw control of a mapping drives; hats are left
// to the caller, as both sides read the D-pad from hat 0.
std::map<RawControl, Element> elements_of(const std::string &mapping)
{
    std::map<RawControl, Element> elements;
    for (const SDL_GamepadBinding &binding : input_report::gamepad_bindings(mapping)) {
        const Element element = {binding.output_type,
                                 binding.output_type == SDL_GAMEPAD_BINDTYPE_AXIS
                                     ? static_cast<int>(binding.output.axis.axis)
                                     : static_cast<int>(binding.output.button)};
        if (binding.input_type == SDL_GAMEPAD_BINDTYPE_BUTTON) {
            elements.emplace(RawControl{Control::button, binding.input.button}, element);
        } else if (binding.input_type == SDL_GAMEPAD_BINDTYPE_AXIS) {
            elements.emplace(RawControl{Control::axis, binding.input.axis.axis}, element);
        }
    }
    return elements;
}

// SDL's Linux mapping for an evdev device of the script's kind, from SDL's
// own database.
std::string linux_mapping(const struct kind &shape)
{
    static const bool gamepads = SDL_Init(SDL_INIT_GAMEPAD);
    EXPECT_TRUE(gamepads) << SDL_GetError();
    SDL_GUID guid{};
    const int fields[] = {usb_bus, 0, shape.vendor, 0, shape.product, 0, shape.version, 0};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        guid.data[2 * i] = static_cast<Uint8>(fields[i] & 0xff);
        guid.data[2 * i + 1] = static_cast<Uint8>(fields[i] >> 8);
    }
    char *mapping = SDL_GetGamepadMappingForGUID(guid);
    std::string text = mapping ? mapping : "";
    SDL_free(mapping);
    return text;
}

// The gamepad element of each of a script device's controls, as SDL numbers
// them on Linux.
std::map<RawControl, Element> script_elements(const ScriptDevice &device)
{
    if (device.driver != hidapi_driver) {
        return elements_of(linux_mapping(*device.shape));
    }
    std::map<RawControl, Element> elements;
    for (int i = 0; i < device.shape->button_count; ++i) {
        elements[{Control::button, i}] = {SDL_GAMEPAD_BINDTYPE_BUTTON, hidapi_button(i)};
    }
    for (int i = 0; i < device.shape->axis_count; ++i) {
        elements[{Control::axis, i}] = {SDL_GAMEPAD_BINDTYPE_AXIS, i};
    }
    return elements;
}

// From a recorded device's controls to the script's of the same kind.
std::map<RawControl, RawControl> to_script(const Device &recorded, const ScriptDevice &device)
{
    std::map<Element, RawControl> by_element;
    for (const auto &[control, element] : script_elements(device)) {
        by_element.emplace(element, control);
    }
    std::map<RawControl, RawControl> numbering;
    for (const auto &[control, element] : elements_of(recorded.mapping)) {
        if (const auto found = by_element.find(element); found != by_element.end()) {
            numbering.emplace(control, found->second);
        }
    }
    for (int hat = 0; hat < device.shape->hats; ++hat) {
        numbering[{Control::hat, hat}] = {Control::hat, hat};
    }
    return numbering;
}

// Wine offers a pad to XInput when its ids are an Xbox pad's, and SDL reads
// such a pad through RawInput; the others through DirectInput.
constexpr std::uint16_t xbox_vendor = 0x045e;

bool through_xinput(const ScriptDevice &device)
{
    return device.shape->vendor == xbox_vendor;
}

// Whether a control of an XInput pad comes in RawInput's own reports, as its
// triggers do: SDL polls the others through XInput.
bool from_raw_input_reports(const std::map<RawControl, Element> &elements,
                            const RawControl &control)
{
    const auto found = elements.find(control);
    return found != elements.end() && found->second.first == SDL_GAMEPAD_BINDTYPE_AXIS &&
           (found->second.second == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ||
            found->second.second == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
}

constexpr int unread_axis = -1; // an axis DirectInput has no report for, as SDL reads it

// Wine's DirectInput has a pad's state only from the pad's first report after
// SDL opens it, and a snapshot reads a pad right after opening it (the start
// snapshot every pad, the end snapshot one plugged in during the recording).
// Read before a report came, every axis is at the middle of its range, which
// SDL reads as -1 and no report of these pads gives (their triggers rest at
// -32768). The pads report every 100 ms (see uhid_devices), so that is now
// and then so; a real pad reports every few milliseconds. Such a snapshot's
// listing is compared, not its state.
bool read_before_first_report(const Device &listed)
{
    const std::vector<int> &axes = listed.controls(Control::axis).values;
    return !axes.empty() &&
           std::ranges::all_of(axes, [](int value) { return value == unread_axis; });
}

// When a pad goes, SDL sends each of its axes back to the first value it
// read, at the pad's open. Opened before Wine's DirectInput had the pad's
// first report, SDL read every axis unread there, though the report came by
// the start snapshot's update: the unplugging then ends with axes going to
// -1, as a busy guest showed. Those are SDL's events, not the script's.
std::vector<Change> without_recentring_to_unread(std::vector<Change> recorded,
                                                 const ScriptDevice &device)
{
    while (!device.at_end && recorded.size() > device.recorded.size() &&
           recorded.back().control == Control::axis && recorded.back().value == unread_axis) {
        recorded.pop_back();
    }
    return recorded;
}

// The pad of the start snapshot that Wine's DirectInput had not read yet, if
// one: its first report then gives its state at the start as events, mixed
// with the script's first changes, and the findings are drawn from those.
const Device *unread_at_start(const Scenario &scenario)
{
    const auto &devices = scenario.reading.report.start_devices;
    const auto unread = std::ranges::find_if(devices, read_before_first_report);
    return unread == devices.end() ? nullptr : &*unread;
}

// A report in the script's numbering: each device the script has a kind for
// with its controls renumbered, those it has no counterpart for holding
// no_value, and the events of controls the script has no counterpart for
// (a Sony pad's trigger buttons under DirectInput) left out.
input_report::Report in_script_numbering(input_report::Report report,
                                         const std::vector<ScriptDevice> &script)
{
    std::map<std::uint32_t, std::map<RawControl, RawControl>> numbering;
    const auto renumber = [&](Device &listed, bool at_end) {
        const auto kind = std::find_if(script.begin(), script.end(), [&](const ScriptDevice &d) {
            return d.shape->vendor == listed.vendor && d.shape->product == listed.product;
        });
        if (kind == script.end()) {
            return;
        }
        numbering[listed.instance] = to_script(listed, *kind);
        Device renumbered = listed;
        const int counts[] = {kind->shape->axis_count, kind->shape->button_count,
                              kind->shape->hats};
        for (const input_report::ControlKind &control : input_report::control_kinds) {
            const int count = counts[static_cast<int>(control.control)];
            renumbered.controls(control.control) = {count, std::vector<int>(count, no_value)};
        }
        for (const auto &[from, to] : numbering[listed.instance]) {
            const auto &values = listed.controls(from.first).values;
            if (static_cast<std::size_t>(from.second) < values.size()) {
                renumbered.controls(to.first).values.at(to.second) = values[from.second];
            }
        }
        if (!through_xinput(*kind) && read_before_first_report(listed)) {
            for (const input_report::ControlKind &control : input_report::control_kinds) {
                std::ranges::fill(renumbered.controls(control.control).values, no_value);
            }
        }
        // A poll can miss a change, and on a busy machine SDL's polls of an
        // XInput pad missed even a button held for seconds: of such a pad
        // the end snapshot is compared only for what RawInput reports. And
        // SDL has no reading of its triggers until RawInput's first report
        // of it, or its pairing with an XInput slot, which with two pads
        // waits for input telling them apart: the start snapshot then holds
        // 0 for them, and is compared for the rest.
        if (through_xinput(*kind)) {
            const std::map<RawControl, Element> elements = script_elements(*kind);
            for (const input_report::ControlKind &control : input_report::control_kinds) {
                auto &values = renumbered.controls(control.control).values;
                for (std::size_t i = 0; i < values.size(); ++i) {
                    if (from_raw_input_reports(elements, {control.control, static_cast<int>(i)}) !=
                        at_end) {
                        values[i] = no_value;
                    }
                }
            }
        }
        listed = renumbered;
    };
    for (Device &listed : report.start_devices) {
        renumber(listed, false);
    }
    for (Device &listed : report.end_devices) {
        renumber(listed, true);
    }
    std::vector<input_report::Event> events;
    for (input_report::Event event : report.events) {
        const auto &device = numbering[event.instance];
        const auto found = device.find({event.control, static_cast<int>(event.index)});
        if (found != device.end()) {
            event.control = found->second.first;
            event.index = static_cast<std::uint32_t>(found->second.second);
            events.push_back(event);
        }
    }
    report.events = std::move(events);
    return report;
}

// What each scenario's report must show: the drivers SDL reads its Xbox
// and its Sony pads through, and the findings it must give (and no
// others), with the device of the script each concerns.
struct WineScenario {
    char xbox_driver;
    char sony_driver;
    Findings findings;
};

const std::map<std::string, WineScenario> wine_scenarios = {
    {"xinput",
     {rawinput_driver, directinput_driver, {{"disconnected", "second"}, {"shared_guid", "pad"}}}},
    {"xinput_driver", {xinput_driver, directinput_driver, {}}},
    {"directinput",
     {rawinput_driver,
      directinput_driver,
      {{"connected_late", "late"},
       {"disconnected", "ds"},
       {"shared_guid", "ds4"},
       {"system_driver", "ds"},
       {"system_driver", "ds4"},
       {"system_driver", "late"}}}},
    {"hidapi", {rawinput_driver, hidapi_driver, {}}},
};

const Suite suite = {VM_WINE_REPORTS_DIR, VM_WINE_SCENARIOS_DIR, in_script_numbering, "\r\n"};

class WineVm : public testing::TestWithParam<std::string> {};

// The console program as a player runs it: its instruction on standard
// output (in Windows' text mode), nothing on standard error, exit status 0.
TEST_P(WineVm, ConsoleProgramRecorded)
{
    expect_console_program_recorded(suite, GetParam());
}

// Each pad plugged in before the start is in the start snapshot with what
// the script set (a held button, an off-centre stick, a half-pulled trigger,
// a held D-pad), and the end snapshot holds the script's last state of each
// pad still plugged in (of an XInput pad, its triggers). Wine sends an
// XInput pad's state only from its first change: the scripts set nothing on
// one before the start.
TEST_P(WineVm, SnapshotsHoldTheScriptsStates)
{
    expect_snapshots_hold_the_scripts_states(suite, GetParam());
}

// The GUID names the Windows driver SDL read each pad through, with the
// pad's bus, vendor and product, and the viewer names that driver. SDL's
// DirectInput GUIDs are laid out as its Linux evdev ones are: in a report
// with no driver only Windows has, the viewer cannot tell them apart.
TEST_P(WineVm, GuidAndViewerNameTheDriver)
{
    const Scenario scenario = load_scenario(suite, GetParam());
    const bool windows_known =
        std::any_of(scenario.script.begin(), scenario.script.end(), through_xinput);
    const std::string system_driver =
        windows_known ? "DirectInput" : "the system's own joystick driver";
    const Outcome outcome = run(INPUT_REPORT_VIEW_PATH, own_directory(suite.reports),
                                {"--json", scenario.report.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json view = nlohmann::json::parse(outcome.out, nullptr, false);
    ASSERT_FALSE(view.is_discarded()) << outcome.out;
    for (const ScriptDevice &device : scenario.script) {
        if (!scenario.at_start.count(device.name)) {
            continue;
        }
        const std::uint32_t instance = scenario.at_start.at(device.name);
        const Device *listed = by_instance(scenario.reading.report.start_devices, instance);
        const SDL_GUID guid = SDL_StringToGUID(listed->guid.c_str());
        Uint16 vendor = 0, product = 0;
        SDL_GetJoystickGUIDInfo(guid, &vendor, &product, nullptr, nullptr);
        // SDL's HIDAPI under Wine cannot learn a pad's bus (Wine 10's
        // CM_Locate_DevNodeW is a stub) and takes every HID pad for USB.
        EXPECT_EQ(guid.data[0] | guid.data[1] << 8, usb_bus) << device.name << " " << listed->guid;
        EXPECT_EQ(vendor, device.shape->vendor) << device.name;
        EXPECT_EQ(product, device.shape->product) << device.name;
        const bool xinput = through_xinput(device);
        const WineScenario &expected = wine_scenarios.at(GetParam());
        const char driver = xinput ? expected.xbox_driver : expected.sony_driver;
        EXPECT_EQ(guid.data[14], driver) << device.name << " " << listed->guid;
        EXPECT_TRUE(listed->mapped) << device.name;
        for (const auto &shown : view.at("devices")) {
            if (shown.at("instance") == instance) {
                const std::map<char, std::string> names = {{rawinput_driver, "RawInput"},
                                                           {xinput_driver, "XInput, gamepad"},
                                                           {hidapi_driver, "HIDAPI"},
                                                           {directinput_driver, system_driver}};
                EXPECT_EQ(shown.at("guid_decoded").at("driver"), names.at(driver)) << device.name;
            }
        }
    }
}

// Whether `recorded` is `scripted` with some changes left out, in order. A
// change may come in steps, each within the device's rounding of it: SDL
// reads an XInput pad's triggers from RawInput's reports and from XInput,
// which scale them a step apart.
// An XInput pad's trigger reaches SDL both in RawInput's reports and in
// XInput's polls. On a busy guest SDL once sent a pull as 32511 (RawInput's
// scale), then -32768 and 32767 (a poll that had not seen it, then one that
// had): the two disagreed for a moment. A trigger's reading between two of
// one value is taken for that and left out.
std::vector<Change> without_source_swaps(const std::vector<Change> &changes)
{
    std::vector<Change> kept;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const bool between_one_value = i > 0 && i + 1 < changes.size() &&
                                       same(changes[i + 1], changes[i - 1]) &&
                                       !same(changes[i], changes[i - 1]);
        if (!between_one_value) {
            kept.push_back(changes[i]);
        }
    }
    return kept;
}

// SDL has no reading of an XInput pad's triggers before its pairing with an
// XInput slot or RawInput's first report of it (see in_script_numbering),
// and sends a trigger's first reading (its rest: the scripts set nothing on
// these pads before the start) again right before its first move.
std::vector<Change> without_first_readings(const std::vector<Change> &changes)
{
    std::vector<Change> kept;
    std::set<int> read;
    for (const Change &change : changes) {
        if (read.insert(change.index).second && change.value == SDL_JOYSTICK_AXIS_MIN) {
            continue;
        }
        kept.push_back(change);
    }
    return kept;
}

// When an XInput pad goes, its slot goes before SDL sees the pad go, and in
// between SDL's RawInput driver may pair the pad with another's slot and
// read that pad's triggers, then send them back to rest as the pad goes, as
// a run showed. Of a pad the script unplugs, the trigger events past the
// one that is its script's last change are left out.
std::vector<Change> without_readings_as_it_goes(std::vector<Change> recorded,
                                                const std::vector<Change> &scripted)
{
    if (scripted.empty()) {
        return recorded;
    }
    for (std::size_t end = 1; end <= recorded.size(); ++end) {
        if (same(recorded[end - 1], scripted.back())) {
            recorded.resize(end);
            break;
        }
    }
    return recorded;
}

bool in_order_part_of(const std::vector<Change> &recorded, const std::vector<Change> &scripted)
{
    auto next = scripted.begin();
    for (const Change &change : recorded) {
        if (next != scripted.begin() && same(change, *std::prev(next))) {
            continue;
        }
        next = std::find_if(next, scripted.end(), [&](const Change &c) { return same(change, c); });
        if (next == scripted.end()) {
            return false;
        }
        ++next;
    }
    return true;
}

// Every change the script made to a pad DirectInput reads is one event, in
// the script's order. SDL reads an XInput pad's buttons, sticks and D-pad
// through XInput, which it polls, so a press and release between two polls
// leave no trace; its triggers come through RawInput's own reports, in no
// order with the polled controls. Of such a pad each source's events are
// the script's changes, in order, some perhaps left out, and none made up.
TEST_P(WineVm, EveryChangeIsAnEventInOrder)
{
    const Scenario scenario = load_scenario(suite, GetParam());
    if (const Device *unread = unread_at_start(scenario)) {
        GTEST_SKIP() << "Wine's DirectInput had not read " << describe(*unread)
                     << " when the start snapshot read it";
    }
    const input_report::Report &report = scenario.compared;
    for (const ScriptDevice &device : scenario.script) {
        if (!scenario.at_start.count(device.name)) {
            continue;
        }
        const Device *listed = by_instance(report.start_devices, scenario.at_start.at(device.name));
        const std::vector<Change> recorded = recorded_changes(report, *listed);
        if (!through_xinput(device)) {
            const std::vector<Change> scripts = without_recentring_to_unread(recorded, device);
            EXPECT_TRUE(scripts.size() == device.recorded.size() &&
                        std::equal(scripts.begin(), scripts.end(), device.recorded.begin(), same))
                << device.name << " recorded:" << describe(recorded)
                << "\nwhere the script made:" << describe(device.recorded);
            continue;
        }
        const std::map<RawControl, Element> elements = script_elements(device);
        const auto from_raw_input = [&](const Change &change) {
            return from_raw_input_reports(elements, {change.control, change.index});
        };
        for (const bool triggers : {true, false}) {
            std::vector<Change> source_recorded, source_scripted;
            std::copy_if(recorded.begin(), recorded.end(), std::back_inserter(source_recorded),
                         [&](const Change &c) { return from_raw_input(c) == triggers; });
            std::copy_if(device.recorded.begin(), device.recorded.end(),
                         std::back_inserter(source_scripted),
                         [&](const Change &c) { return from_raw_input(c) == triggers; });
            if (triggers) {
                source_recorded = without_source_swaps(without_first_readings(source_recorded));
                if (!device.at_end) {
                    source_recorded = without_readings_as_it_goes(source_recorded, source_scripted);
                }
            }
            EXPECT_TRUE(in_order_part_of(source_recorded, source_scripted))
                << device.name
                << " recorded, out of the script's order or not in it:" << describe(source_recorded)
                << "\nwhere the script made:" << describe(source_scripted);
        }
    }
    // A pad plugged in during the recording is not held: none of its
    // changes is an event.
    for (const input_report::Event &event : scenario.reading.report.events) {
        EXPECT_TRUE(by_instance(report.start_devices, event.instance))
            << "an event of instance " << event.instance << ", not in the start snapshot";
    }
    EXPECT_EQ(scenario.reading.report.dropped, 0u);
}

// The viewer finds what the script did (a disconnect) and what Windows'
// drivers show of the pads (the Sony pads read through DirectInput), and
// nothing else.
TEST_P(WineVm, ViewerFindsWhatTheScriptDid)
{
    const Scenario scenario = load_scenario(suite, GetParam());
    if (const Device *unread = unread_at_start(scenario)) {
        GTEST_SKIP() << "Wine's DirectInput had not read " << describe(*unread)
                     << " when the start snapshot read it";
    }
    expect_viewer_findings(suite, scenario, wine_scenarios.at(GetParam()).findings);
}

const testing::Environment *const scripts_checked = testing::AddGlobalTestEnvironment(
    new EachScriptHasARow(suite.scripts, names_of(wine_scenarios)));

INSTANTIATE_TEST_SUITE_P(Scenarios, WineVm, testing::ValuesIn(names_of(wine_scenarios)),
                         [](const testing::TestParamInfo<std::string> &info) {
                             return info.param;
                         });

} // namespace

// A script of input (input_script.h) as the VM tests compare reports with
// it: each device's state at the start and the end and the changes the
// recorder saw, and the report's devices found by what the script gave them.
#pragma once

#include "report_reader.h"
#include "uinput_kinds.h"

#include <SDL3/SDL_gamepad.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vm {

using input_report::Control;
using input_report::Device;

// A device rounds an axis's value to its own steps: an 8-bit axis's step is
// 257 of SDL's units.
constexpr int axis_tolerance = 257;

// USB, as an SDL GUID's first 16 bits hold a bus.
constexpr int usb_bus = BUS_USB;

// SDL's HIDAPI driver, the GUID's driver byte.
constexpr char hidapi_driver = 'h';

// A control's value a device has no counterpart for: it matches any.
constexpr int no_value = INT32_MIN;

struct Change {
    Control control;
    int index;
    int value;
};

std::string describe(const std::vector<Change> &changes);

// Whether a recorded change is the scripted one, to the device's steps.
bool same(const Change &recorded, const Change &scripted);

struct Values {
    std::vector<int> axes, buttons, hats;

    std::vector<int> &of(Control control)
    {
        return control == Control::axis ? axes : control == Control::hat ? hats : buttons;
    }
};

// A device of a script, as the script leaves it.
struct ScriptDevice {
    std::string name;
    const struct kind *shape = nullptr;
    int bus = usb_bus;
    char driver = 0;                // SDL's driver byte in the GUID on Linux: none for evdev
    const char *sdl_name = nullptr; // the name SDL gives it, where not the device's
    bool at_start = false;
    bool at_end = true;
    Values start;
    Values now;
    std::vector<Change> recorded; // its changes after the start, while the recorder holds it
};

std::vector<ScriptDevice> read_script(const std::filesystem::path &path);

// The gamepad button SDL's HIDAPI drivers read into a pad's button `index`:
// its gamepad buttons in order, then the touchpad's click and a DualSense's
// mute button. Its axes are the gamepad's axes in order, its D-pad a hat.
SDL_GamepadButton hidapi_button(int index);

std::string describe(const Device &device);

// The script's devices found in a snapshot, each by its identity and the
// values the script gave it there, a device of `kept` (found at the start)
// only at its instance there: instance by script device name.
std::map<std::string, std::uint32_t>
find_in_snapshot(const std::vector<ScriptDevice> &script, const std::vector<Device> &snapshot,
                 bool start, const std::map<std::string, std::uint32_t> &kept = {});

// A device's recorded events. SDL sends an axis's value at the start again
// right before its first move: those are SDL's, not the script's.
std::vector<Change> recorded_changes(const input_report::Report &report, const Device &device);

const Device *by_instance(const std::vector<Device> &devices, std::uint32_t instance);

// A scenario's script and the report recorded of it, with the script's
// devices found in its snapshots.
struct Scenario {
    std::filesystem::path report;
    std::vector<ScriptDevice> script;
    input_report::Reading reading;
    input_report::Report compared; // the report in the script's numbering
    std::map<std::string, std::uint32_t> at_start, at_end;
};

// A driver's numbering of a report's controls turned into the script's.
using Renumbering = input_report::Report (*)(input_report::Report report,
                                             const std::vector<ScriptDevice> &script);

// What sets a test program's scenarios apart: where their reports and
// scripts are, how a report's driver numbers controls if otherwise than the
// script (`renumber`), and how its console program ends lines.
struct Suite {
    std::filesystem::path reports, scripts;
    Renumbering renumber;
    std::string newline;
};

// Reads REPORTS/NAME.jsonl and SCRIPTS/NAME.script, and finds the script's
// devices in the report, renumbered by the suite's `renumber` if it has one.
Scenario load_scenario(const Suite &suite, const std::string &name);

// The tests every suite runs on each scenario, written once here.

// The console program as a player runs it recorded NAME: its instruction on
// standard output, lines ended by the suite's `newline`, nothing on
// standard error, exit status 0 (record.sh keeps them beside the report).
void expect_console_program_recorded(const Suite &suite, const std::string &name);

// Each device of NAME's script is in the start snapshot, with its state
// there, if plugged in before the start, and in the end one, with its last
// state, if not unplugged.
void expect_snapshots_hold_the_scripts_states(const Suite &suite, const std::string &name);

// Findings, each with the script's device it concerns.
using Findings = std::vector<std::pair<std::string, std::string>>;

// The viewer finds `expected` on the scenario's report, each of its device
// (instance 0 for one the report has not), and nothing else.
void expect_viewer_findings(const Suite &suite, const Scenario &scenario, const Findings &expected);

// The scenarios of a test's table, for testing::ValuesIn.
template <typename Table> std::vector<std::string> names_of(const Table &table)
{
    std::vector<std::string> names;
    for (const auto &row : table) {
        names.push_back(row.first);
    }
    return names;
}

// Before the tests, each script in `scripts` has a row of the test's table
// (`names`) and each row a script: else every test fails, as a script with
// no row would be recorded and never compared.
class EachScriptHasARow : public testing::Environment {
  public:
    EachScriptHasARow(std::filesystem::path scripts, std::vector<std::string> names)
        : scripts_(std::move(scripts)), names_(std::move(names))
    {
    }
    void SetUp() override;

  private:
    std::filesystem::path scripts_;
    std::vector<std::string> names_;
};

std::string read_file(const std::filesystem::path &path);

// A working directory of the running test's own under `base`: run() keeps a
// program's output streams in files there, and ctest runs tests side by
// side.
std::filesystem::path own_directory(const std::filesystem::path &base);

// (code, instance) of each finding of the viewer's --json of a report, run
// in `directory`, sorted.
std::vector<std::pair<std::string, std::uint32_t>>
viewer_findings(const std::filesystem::path &report, const std::filesystem::path &directory);

} // namespace vm

// The report of a recording of DualShock 4 and DualSense pads emulated
// through uhid in the test bed's VM (scenarios/hidapi.script), taken by
// SDL's HIDAPI drivers, compared with the script that played them: by
// counts and order, never by time.
#include "input_script.h"
#include "report_file.h"
#include "sdl/joystick_guid.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using input_report::decode_guid;

// SDL's reading of a value the pad rounded to its 0..255.
int pad_value(int sdl_value)
{
    return (sdl_value + 32768 + 128) / 257 * 257 - 32768;
}

// Where a pad's controls rest as SDL reads them: sticks at the middle of
// 0..255, triggers (axes 4 and 5) released.
int rest(const std::string &control, unsigned index)
{
    if (control == "axis") {
        return index >= 4 ? -32768 : 128;
    }
    return 0;
}

std::string control_name(script_control control)
{
    static const char *const names[] = {"button", "axis", "hat"};
    return names[control];
}

struct ScriptFile {
    script steps{};
    ScriptFile()
    {
        char problem[512];
        if (!script_read(VM_HIDAPI_SCRIPT, &steps, problem, sizeof problem)) {
            ADD_FAILURE() << problem;
        }
    }
    ~ScriptFile() { script_free(&steps); }
    ScriptFile(const ScriptFile &) = delete;
    ScriptFile &operator=(const ScriptFile &) = delete;
};

class HidapiVm : public ::testing::Test {
  protected:
    void SetUp() override
    {
        report = read_report(VM_HIDAPI_REPORT);
        ASSERT_FALSE(report.empty())
            << "no report at " << VM_HIDAPI_REPORT << ": the vm_hidapi_recording test makes it";
        shots = snapshots(report);
        // The pads plugged in before the start are the start's devices, in
        // their order; those plugged in later are the end's other devices.
        std::size_t late = 0;
        std::vector<unsigned> at_start;
        for (const auto &device : shots.start) {
            at_start.push_back(device["instance"].get<unsigned>());
        }
        std::vector<unsigned> only_at_end;
        for (const auto &device : shots.end) {
            const auto instance = device["instance"].get<unsigned>();
            if (std::find(at_start.begin(), at_start.end(), instance) == at_start.end()) {
                only_at_end.push_back(instance);
            }
        }
        std::size_t early = 0;
        for (int i = 0; i < script.steps.count; ++i) {
            const script_step &step = script.steps.steps[i];
            if (step.op != script_plug) {
                continue;
            }
            auto &list = step.before_start ? at_start : only_at_end;
            auto &next = step.before_start ? early : late;
            ASSERT_LT(next, list.size()) << step.device << " is not in the report";
            instances[step.device] = list[next++];
            kinds[step.device] = step.kind;
        }
        EXPECT_EQ(early, at_start.size()) << "devices at the start that the script has not";
    }

    const json *device_line(const std::vector<json> &snapshot, unsigned instance) const
    {
        for (const auto &device : snapshot) {
            if (device["instance"] == instance) {
                return &device;
            }
        }
        return nullptr;
    }

    ScriptFile script;
    std::vector<json> report;
    Snapshots shots;
    std::map<std::string, unsigned> instances; // the script's device names
    std::map<std::string, std::string> kinds;
};

TEST_F(HidapiVm, EachPadIsTakenBySdlsHidapiDriverWithItsBusAndIds)
{
    struct Expected {
        std::uint16_t bus, product;
        const char *name;
    };
    const std::map<std::string, Expected> by_kind = {
        {"dualshock4", {input_report::bus_usb, 0x09cc, "PS4 Controller"}},
        {"dualsense", {input_report::bus_usb, 0x0ce6, "DualSense Wireless Controller"}},
        {"dualsense-bt", {input_report::bus_bluetooth, 0x0ce6, "DualSense Wireless Controller"}},
    };
    ASSERT_EQ(kinds.size(), 4u);
    for (const auto &[name, instance] : instances) {
        SCOPED_TRACE(name);
        const json *line = device_line(shots.start, instance);
        line = line ? line : device_line(shots.end, instance);
        ASSERT_NE(line, nullptr);
        const Expected &expected = by_kind.at(kinds[name]);
        const auto guid = decode_guid((*line)["guid"].get<std::string>());
        ASSERT_TRUE(guid) << (*line)["guid"];
        EXPECT_TRUE(input_report::is_hidapi(*guid)) << (*line)["guid"];
        EXPECT_EQ(guid->bus, expected.bus);
        EXPECT_EQ(guid->vendor, 0x054c);
        EXPECT_EQ(guid->product, expected.product);
        EXPECT_EQ((*line)["vendor"], 0x054c);
        EXPECT_EQ((*line)["product"], expected.product);
        EXPECT_EQ((*line)["name"], expected.name);
        // SDL's own mapping for its HIDAPI pads: made for the GUID, named "*".
        EXPECT_EQ((*line)["mapped"], true);
        EXPECT_EQ((*line)["mapping"].get<std::string>().rfind(
                      (*line)["guid"].get<std::string>() + ",*,", 0),
                  0u)
            << (*line)["mapping"];
    }
}

// A pad's first report comes after SDL opens it; the start still shows the
// state the script set before it, and a pad plugged in during the recording
// shows its state at the end.
TEST_F(HidapiVm, SnapshotsShowTheStateSetBeforeTheStart)
{
    std::map<std::string, std::map<std::pair<std::string, unsigned>, int>> set;
    for (int i = 0; i < script.steps.count; ++i) {
        const script_step &step = script.steps.steps[i];
        const bool late_state = !step.before_start && step.op == script_change &&
                                device_line(shots.start, instances[step.device]) == nullptr;
        if (step.op == script_change && (step.before_start || late_state)) {
            set[step.device][{control_name(step.control), step.index}] =
                step.control == script_axis ? pad_value(step.value) : step.value;
        }
    }
    for (const auto &[name, instance] : instances) {
        SCOPED_TRACE(name);
        const json *start = device_line(shots.start, instance);
        const json *line = start ? start : device_line(shots.end, instance);
        ASSERT_NE(line, nullptr);
        for (const std::string control : {"axis", "button", "hat"}) {
            const auto &values = (*line)[control + "_values"];
            for (unsigned index = 0; index < values.size(); ++index) {
                const auto found = set[name].find({control, index});
                const int expected =
                    found != set[name].end() ? found->second : rest(control, index);
                EXPECT_EQ(values[index], expected) << control << " " << index;
            }
        }
    }
}

// Every change after the start is an event of its device, in the script's
// order. SDL sends an axis's value of the start again just before its first
// change, and a pad unplugged goes back to its values of the start: events
// that repeat a control's value, and a removed pad's last ones, are SDL's.
TEST_F(HidapiVm, EveryChangeIsAnEventInOrder)
{
    std::map<unsigned, std::vector<Event>> expected, seen;
    std::map<unsigned, bool> unplugged;
    for (int i = 0; i < script.steps.count; ++i) {
        const script_step &step = script.steps.steps[i];
        const unsigned instance = instances[step.device];
        if (step.op == script_unplug) {
            unplugged[instance] = true;
        }
        if (step.op == script_change && !step.before_start &&
            device_line(shots.start, instance) != nullptr) {
            expected[instance].push_back(
                {control_name(step.control), instance, static_cast<unsigned>(step.index),
                 step.control == script_axis ? pad_value(step.value) : step.value});
        }
    }
    std::map<std::tuple<unsigned, std::string, unsigned>, int> value;
    for (const auto &device : shots.start) {
        const auto instance = device["instance"].get<unsigned>();
        for (const std::string control : {"axis", "button", "hat"}) {
            const auto &values = device[control + "_values"];
            for (unsigned index = 0; index < values.size(); ++index) {
                value[{instance, control, index}] = values[index];
            }
        }
    }
    for (const Event &event : events_of(report)) {
        int &now = value[{event.instance, event.control, event.index}];
        if (event.value != now) {
            seen[event.instance].push_back(event);
            now = event.value;
        }
    }
    for (const auto &[instance, changes] : expected) {
        SCOPED_TRACE("instance " + std::to_string(instance));
        auto &events = seen[instance];
        if (unplugged[instance] && events.size() > changes.size()) {
            events.resize(changes.size());
        }
        EXPECT_EQ(events, changes);
    }
}

TEST_F(HidapiVm, AnUnpluggedPadIsGoneAtTheEnd)
{
    for (int i = 0; i < script.steps.count; ++i) {
        const script_step &step = script.steps.steps[i];
        if (step.op == script_unplug) {
            EXPECT_NE(device_line(shots.start, instances[step.device]), nullptr) << step.device;
            EXPECT_EQ(device_line(shots.end, instances[step.device]), nullptr) << step.device;
        }
    }
}

} // namespace

#include "analysis.h"
#include "gamepad_mapping.h"

#include <algorithm>
#include <cstdlib>

namespace input_report {
namespace {

// Sticks resting this far from centre at both snapshots, unmoved between,
// look like drift; SDL's usual stick dead zone is about this wide.
constexpr int drift_threshold = 8000;
constexpr std::uint32_t remapping_vendor = 0x28de;

struct Finding {
    int rank; // lower is more important
    std::string text;
};

std::string device_label(const DeviceUse &use)
{
    return "\"" + use.device.name + "\" (instance " + std::to_string(use.device.instance) + ")";
}

// The device's events that change a control. SDL reports each axis's value
// once after the start snapshot opens the joystick; such an event repeats
// the snapshot and is not input.
std::vector<const Event *> changes(const std::vector<Event> &events, const Device &device)
{
    std::map<std::pair<Control, std::uint32_t>, int> current;
    const auto remember = [&current](Control control, const std::vector<int> &values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            current[{control, static_cast<std::uint32_t>(i)}] = values[i];
        }
    };
    remember(Control::axis, device.axis_values);
    remember(Control::button, device.button_values);
    remember(Control::hat, device.hat_values);
    std::vector<const Event *> changed;
    for (const Event &event : events) {
        if (event.instance != device.instance) {
            continue;
        }
        const auto known = current.find({event.control, event.index});
        if (known == current.end() || known->second != event.value) {
            changed.push_back(&event);
        }
        current[{event.control, event.index}] = event.value;
    }
    return changed;
}

void count_events(DeviceUse &use)
{
    for (const Event *event : use.events) {
        const int index = static_cast<int>(event->index);
        switch (event->control) {
        case Control::button:
            ++use.button_events[index];
            use.presses[index] += event->value;
            break;
        case Control::axis: {
            AxisUse &axis = use.axes[index];
            axis.min = axis.events ? std::min(axis.min, event->value) : event->value;
            axis.max = axis.events ? std::max(axis.max, event->value) : event->value;
            ++axis.events;
            break;
        }
        case Control::hat:
            use.hat_directions[index] |= event->value;
            break;
        }
    }
    // Events of one update of the device share their millisecond; the gaps
    // that tell the update rate are those between distinct times.
    std::vector<std::uint32_t> gaps;
    for (std::size_t i = 1; i < use.events.size(); ++i) {
        if (use.events[i]->elapsed_ms != use.events[i - 1]->elapsed_ms) {
            gaps.push_back(use.events[i]->elapsed_ms - use.events[i - 1]->elapsed_ms);
        }
    }
    if (!gaps.empty()) {
        std::sort(gaps.begin(), gaps.end());
        use.gap_min = gaps.front();
        use.gap_median = gaps[gaps.size() / 2];
        use.gap_max = gaps.back();
    }
}

void device_findings(const DeviceUse &use, bool end_snapshot, std::vector<Finding> &findings)
{
    const Device &device = use.device;
    if (!use.at_start) {
        findings.push_back({9, "Device " + device_label(use) +
                                   " was connected during the recording: its input was not "
                                   "recorded."});
        return;
    }
    if (end_snapshot && !use.at_end) {
        findings.push_back(
            {2, "Device " + device_label(use) + " was disconnected during the recording."});
    }
    if (use.events.empty()) {
        findings.push_back(
            {5, "Device " + device_label(use) + " sent no input during the recording."});
    }
    if (device.vendor == remapping_vendor) {
        findings.push_back({7, "Device " + device_label(use) +
                                   " has vendor id 0x28de: a virtual controller made by "
                                   "input-remapping software, which can hide the physical "
                                   "device."});
    }
    if (!use.at_end) {
        return;
    }
    const Device &end = *use.at_end;
    for (int b = 0; b < device.buttons && b < end.buttons; ++b) {
        const auto events = use.button_events.find(b);
        const bool released =
            events != use.button_events.end() && events->second > use.presses.at(b);
        if (device.button_values[b] && end.button_values[b] && !released) {
            findings.push_back({3, "Device " + device_label(use) + ": " +
                                       control_label(use, 'b', b) +
                                       " was held at both snapshots and never released: "
                                       "possibly stuck."});
        }
    }
    for (int a = 0; a < device.axes && a < end.axes; ++a) {
        const auto element = use.elements.find("a" + std::to_string(a));
        const bool stick = element != use.elements.end() &&
                           (element->second == "leftx" || element->second == "lefty" ||
                            element->second == "rightx" || element->second == "righty");
        if (stick && !use.axes.contains(a) && std::abs(device.axis_values[a]) >= drift_threshold &&
            std::abs(end.axis_values[a]) >= drift_threshold) {
            findings.push_back({4, "Device " + device_label(use) + ": " +
                                       control_label(use, 'a', a) + " rested at " +
                                       std::to_string(device.axis_values[a]) + " and " +
                                       std::to_string(end.axis_values[a]) +
                                       " without moving: possible stick drift."});
        }
    }
}

void assignment_findings(const Report &report, const std::vector<DeviceUse> &devices,
                         std::vector<Finding> &findings)
{
    const Assignments *model = report.end && report.end->model_available       ? &*report.end
                               : report.begin && report.begin->model_available ? &*report.begin
                                                                               : nullptr;
    if (!model) {
        return;
    }
    const auto listed = [&devices](auto matches) {
        return std::any_of(devices.begin(), devices.end(), matches);
    };
    for (const Player &player : model->players) {
        const std::string who = "Player " + std::to_string(player.player);
        if (player.instance &&
            !listed([&](const DeviceUse &use) { return use.device.instance == player.instance; })) {
            findings.push_back({8, who + " is assigned instance " +
                                       std::to_string(player.instance) +
                                       ", which no listed device has."});
        }
        if (!player.guid.empty() &&
            !listed([&](const DeviceUse &use) { return use.device.guid == player.guid; })) {
            findings.push_back(
                {8, who + " is assigned GUID " + player.guid + ", which no listed device has."});
        }
    }
    if (!report.begin || !report.end || !report.begin->model_available ||
        !report.end->model_available) {
        return;
    }
    for (std::size_t p = 0; p < report.begin->players.size(); ++p) {
        for (std::size_t s = 0; s < report.begin->players[p].bindings.size(); ++s) {
            const Binding &before = report.begin->players[p].bindings[s];
            const Binding &after = report.end->players[p].bindings[s];
            if (before.keyboard != after.keyboard || before.gamepad != after.gamepad ||
                before.key_value != after.key_value || before.pad_value != after.pad_value) {
                findings.push_back(
                    {8, "Player " + std::to_string(p + 1) + ", slot " + std::to_string(s) +
                            " was rebound during the recording: keyboard \"" + before.keyboard +
                            "\" to \"" + after.keyboard + "\", gamepad \"" + before.gamepad +
                            "\" to \"" + after.gamepad + "\"."});
            }
        }
    }
}

} // namespace

std::string hat_directions(int bits)
{
    static const char *const names[] = {"up", "right", "down", "left"};
    std::string text;
    for (int bit = 0; bit < 4; ++bit) {
        if (bits & (1 << bit)) {
            text += (text.empty() ? "" : ", ") + std::string(names[bit]);
        }
    }
    return text.empty() ? "centred" : text;
}

std::string control_label(const DeviceUse &use, char kind, int index)
{
    const std::string raw = std::string(1, kind) + std::to_string(index);
    std::string label = (kind == 'b'   ? "button "
                         : kind == 'a' ? "axis "
                                       : "hat ") +
                        std::to_string(index);
    std::string elements;
    for (const auto &[control, element] : use.elements) {
        const bool same = kind == 'h' ? control.rfind(raw + ".", 0) == 0 : control == raw;
        if (same) {
            elements += (elements.empty() ? "" : "/") + element;
        }
    }
    return elements.empty() ? label : label + " (" + elements + ")";
}

Analysis analyse(const Report &report)
{
    Analysis analysis;
    for (const Device &device : report.start_devices) {
        DeviceUse use;
        use.device = device;
        use.at_start = true;
        analysis.devices.push_back(std::move(use));
    }
    for (const Device &device : report.end_devices) {
        const auto same = std::find_if(
            analysis.devices.begin(), analysis.devices.end(),
            [&device](const DeviceUse &use) { return use.device.instance == device.instance; });
        if (same != analysis.devices.end()) {
            same->at_end = device;
        } else {
            DeviceUse use;
            use.device = device;
            use.at_end = device;
            analysis.devices.push_back(std::move(use));
        }
    }
    for (DeviceUse &use : analysis.devices) {
        if (use.device.mapped) {
            use.elements = elements_by_control(use.device.mapping);
        }
        use.events = changes(report.events, use.device);
        count_events(use);
    }

    std::vector<Finding> findings;
    if (report.start_devices.empty()) {
        findings.push_back({0, "No joystick was attached when the recording started."});
    }
    if (report.dropped) {
        findings.push_back({1, "The event limit was reached: " + std::to_string(report.dropped) +
                                   " events after the first 4096 were not recorded."});
    }
    for (const DeviceUse &use : analysis.devices) {
        device_findings(use, report.end_snapshot, findings);
    }
    for (std::size_t i = 0; i < analysis.devices.size(); ++i) {
        for (std::size_t k = i + 1; k < analysis.devices.size(); ++k) {
            const Device &a = analysis.devices[i].device;
            const Device &b = analysis.devices[k].device;
            if (a.guid == b.guid) {
                findings.push_back({6, "Devices " + device_label(analysis.devices[i]) + " and " +
                                           device_label(analysis.devices[k]) + " share GUID " +
                                           a.guid +
                                           ": settings kept by GUID cannot tell them apart."});
            }
        }
    }
    assignment_findings(report, analysis.devices, findings);
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding &a, const Finding &b) { return a.rank < b.rank; });
    for (Finding &finding : findings) {
        analysis.findings.push_back(std::move(finding.text));
    }
    return analysis;
}

} // namespace input_report

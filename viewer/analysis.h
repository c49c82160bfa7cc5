// What a report says about each device and what looks wrong, worked out
// once for both the text summary and the HTML page.
#pragma once

#include "report_reader.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace input_report {

struct AxisUse {
    int events = 0;
    int min = 0;
    int max = 0;
};

struct DeviceUse {
    Device device;                // as at the start, or at the end if only there
    std::optional<Device> at_end; // the end snapshot's line
    bool at_start = false;
    std::map<std::string, std::string> elements; // raw control -> gamepad element
    std::map<int, int> presses;                  // button -> presses
    std::map<int, int> button_events;            // button -> events
    std::map<int, AxisUse> axes;
    std::map<int, int> hat_directions; // hat -> every direction bit seen
    std::vector<const Event *> events;
    // Milliseconds between successive events at distinct times, when there
    // were two such times.
    std::optional<std::uint32_t> gap_min;
    std::optional<std::uint32_t> gap_median;
    std::optional<std::uint32_t> gap_max;
};

struct Analysis {
    std::vector<DeviceUse> devices;    // start snapshot order, then those only at the end
    std::vector<std::string> findings; // most important first
};

Analysis analyse(const Report &report);

// "button 0 (a)", "axis 1 (lefty)", "hat 0": a raw control and, with a
// mapping, its gamepad element.
std::string control_label(const DeviceUse &use, char kind, int index);

std::string hat_directions(int bits);

} // namespace input_report

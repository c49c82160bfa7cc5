#include "devices.h"

#include "report_format.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>

namespace input_report {
namespace {

// Candidates in order, each with a key: finds the first whose key is above a
// threshold and takes it, in time that grows with the log of their number
// (a tree of the largest key under each node).
class FirstAbove {
  public:
    explicit FirstAbove(const std::vector<std::int64_t> &keys)
    {
        while (leaves < keys.size()) {
            leaves *= 2;
        }
        largest.assign(2 * leaves, taken);
        std::copy(keys.begin(), keys.end(), largest.begin() + static_cast<std::ptrdiff_t>(leaves));
        for (std::size_t node = leaves - 1; node > 0; --node) {
            largest[node] = std::max(largest[2 * node], largest[2 * node + 1]);
        }
    }

    std::optional<std::size_t> take(std::int64_t threshold)
    {
        if (largest[1] <= threshold) {
            return std::nullopt;
        }
        std::size_t node = 1;
        while (node < leaves) {
            node = largest[2 * node] > threshold ? 2 * node : 2 * node + 1;
        }
        const std::size_t found = node - leaves;
        for (largest[node] = taken; node > 1; node /= 2) {
            largest[node / 2] = std::max(largest[node], largest[node ^ 1]);
        }
        return found;
    }

    // Below every threshold: a candidate taken, or none.
    static constexpr std::int64_t taken = -2;
    // Below every key: any candidate will do.
    static constexpr std::int64_t any = -1;

  private:
    std::size_t leaves = 1;
    std::vector<std::int64_t> largest;
};

// Whether every event of `use` names a control `device` has.
bool fits(const DeviceUse &use, const Device &device)
{
    return std::all_of(use.events.begin(), use.events.end(), [&device](const Event *event) {
        return static_cast<int>(event->index) < device.controls(event->control).count;
    });
}

} // namespace

std::vector<DeviceUse> list_devices(const Report &report)
{
    std::vector<DeviceUse> devices;
    // Where each instance is in `devices`, so that the time taken grows with
    // the report, not with its devices squared.
    std::unordered_map<std::uint32_t, std::size_t> listed;
    const auto find = [&devices, &listed](std::uint32_t instance) {
        const auto at = listed.find(instance);
        return at == listed.end() ? devices.end()
                                  : devices.begin() + static_cast<std::ptrdiff_t>(at->second);
    };
    const auto add = [&devices, &listed](DeviceUse use) {
        listed.emplace(use.device.instance, devices.size());
        devices.push_back(std::move(use));
    };
    for (const Device &device : report.start_devices) {
        DeviceUse use;
        use.device = device;
        use.presence = Presence::start_only;
        add(std::move(use));
    }
    // The devices of an end snapshot cut off are not all the devices at the
    // end: none of them is judged gone.
    const std::vector<Device> no_devices;
    for (const Device &device : report.end_snapshot ? report.end_devices : no_devices) {
        const auto same = find(device.instance);
        if (same != devices.end()) {
            same->at_end = device;
            same->presence = Presence::start_and_end;
        } else {
            DeviceUse use;
            use.device = device;
            use.at_end = device;
            use.presence = Presence::end_only;
            add(std::move(use));
        }
    }
    for (const Event &event : report.events) {
        if (find(event.instance) == devices.end()) {
            DeviceUse use;
            use.device.instance = event.instance;
            use.presence = Presence::events_only;
            add(std::move(use));
        }
    }
    return devices;
}

// A pad that drops out and comes back: one device only at the start and one
// only at the end, same GUID and name, the second's input after the
// first's. Each device only at the start takes the first such device at the
// end not yet taken.
void pair_reconnected(const Report &report, std::vector<DeviceUse> &devices)
{
    // A device at the end only may be one whose line a start snapshot not
    // read whole lost.
    if (!report.start_snapshot || !report.end_snapshot) {
        return;
    }
    using Identity = std::pair<std::string_view, std::string_view>; // GUID and name
    struct Candidates {
        std::vector<std::size_t> devices;
        std::vector<std::int64_t> first_input_ms;
    };
    std::map<Identity, Candidates> at_end;
    for (std::size_t d = 0; d < devices.size(); ++d) {
        const DeviceUse &use = devices[d];
        if (use.presence == Presence::end_only) {
            Candidates &same = at_end[{use.device.guid, use.device.name}];
            same.devices.push_back(d);
            // One that sent nothing came back whenever the first went.
            same.first_input_ms.push_back(use.events.empty()
                                              ? std::numeric_limits<std::int64_t>::max()
                                              : use.events.front()->elapsed_ms);
        }
    }
    std::map<Identity, FirstAbove> untaken;
    for (const auto &[identity, candidates] : at_end) {
        untaken.emplace(identity, FirstAbove(candidates.first_input_ms));
    }
    for (std::size_t gone = 0; gone < devices.size(); ++gone) {
        DeviceUse &first = devices[gone];
        if (first.presence != Presence::start_only) {
            continue;
        }
        const auto same = untaken.find({first.device.guid, first.device.name});
        if (same == untaken.end()) {
            continue;
        }
        const std::optional<std::size_t> found = same->second.take(
            first.events.empty() ? FirstAbove::any : first.events.back()->elapsed_ms);
        if (found) {
            const std::size_t back = at_end.at(same->first).devices[*found];
            first.came_back_as = back;
            devices[back].came_back_from = gone;
        }
    }
}

// A pad that keeps dropping out: the start snapshot lists it, the end's
// does not, and each time its input stopped a new instance, in neither
// snapshot, took it up, until the one it came back as at the end, if any.
// SDL numbers instances upwards, and the report holds no device line for
// those in between: the next instance to send input after the last one's
// input, with a higher number and only controls the pad has, is the pad
// back again.
void find_reconnect_loops(const Report &report, std::vector<DeviceUse> &devices)
{
    if (!report.start_snapshot || !report.end_snapshot) {
        return;
    }
    std::multimap<std::uint32_t, std::size_t> untaken; // first input -> events-only device
    for (std::size_t d = 0; d < devices.size(); ++d) {
        if (devices[d].presence == Presence::events_only && !devices[d].events.empty()) {
            untaken.emplace(devices[d].events.front()->elapsed_ms, d);
        }
    }
    for (std::size_t first = 0; first < devices.size(); ++first) {
        DeviceUse &pad = devices[first];
        if (pad.presence != Presence::start_only || pad.events.empty()) {
            continue;
        }
        std::vector<std::size_t> back;
        const DeviceUse *last = &pad;
        for (;;) {
            const auto next = untaken.upper_bound(last->events.back()->elapsed_ms);
            if (next == untaken.end() ||
                devices[next->second].device.instance <= last->device.instance ||
                !fits(devices[next->second], pad.device)) {
                break;
            }
            back.push_back(next->second);
            last = &devices[next->second];
            untaken.erase(next);
        }
        if (pad.came_back_as) {
            const DeviceUse &end = devices[*pad.came_back_as];
            if (end.events.empty() ||
                end.events.front()->elapsed_ms > last->events.back()->elapsed_ms) {
                back.push_back(*pad.came_back_as);
            }
        }
        if (back.size() < reconnects_for_loop) {
            for (const std::size_t d : back) {
                if (devices[d].presence == Presence::events_only) {
                    untaken.emplace(devices[d].events.front()->elapsed_ms, d);
                }
            }
            continue;
        }
        for (const std::size_t d : back) {
            devices[d].reconnection_of = first;
        }
        pad.reconnections = std::move(back);
    }
}

// The recorder holds open the first joysticks of the start snapshot that it
// could open, in the snapshot's order; SDL sends events only for open ones.
void mark_beyond_held(std::vector<DeviceUse> &devices)
{
    int held = 0;
    for (DeviceUse &use : devices) {
        if (!use.listed_at_start() || !opened_for_snapshot(use.device)) {
            continue;
        }
        use.beyond_held_joysticks = held == INPUT_REPORT_MAX_HELD_JOYSTICKS;
        held += !use.beyond_held_joysticks;
    }
}

// Where a report was recorded: the mappings' platform field, else a driver
// that only one system has.
std::string platform_of(const std::vector<DeviceUse> &devices)
{
    for (const DeviceUse &use : devices) {
        const std::size_t at = use.device.mapping.find("platform:");
        if (at != std::string::npos) {
            const std::size_t start = at + 9;
            return use.device.mapping.substr(start, use.device.mapping.find(',', start) - start);
        }
    }
    for (const DeviceUse &use : devices) {
        if (use.guid && is_windows_driver(*use.guid)) {
            return "Windows";
        }
    }
    return "";
}

} // namespace input_report

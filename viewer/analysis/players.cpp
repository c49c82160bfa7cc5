/*
 * Works out, for each player in the launcher's latest assignments, its listed device, the players
 * on that device and the bindings that differ from the start. A snapshot without a model counts as
 * absent. Devices are indexes into the caller's vector, but players and bindings are pointers into
 * the report, which must stay alive and unchanged while the result is used.
 */
#include "players.h"

#include <algorithm>

namespace input_report {
namespace {

// The players as the launcher last gave them: at the end, else at the
// start; null without a model.
const Assignments *latest_assignments(const Report &report)
{
    const Assignments *end = with_model(report.end);
    return end ? end : with_model(report.begin);
}

// The listed device a player is assigned, by instance, else by GUID.
std::optional<std::size_t> assigned_device(const std::vector<DeviceUse> &devices,
                                           const Player &player)
{
    const auto listed = [&](auto matches) -> std::optional<std::size_t> {
        for (std::size_t d = 0; d < devices.size(); ++d) {
            const DeviceUse &use = devices[d];
            if (use.listed() && matches(use.device)) {
                return d;
            }
        }
        return std::nullopt;
    };
    // A nonzero instance decides alone: when no listed device has it, the result is empty and the
    // GUID is not tried.
    if (player.instance) {
        return listed([&](const Device &device) { return device.instance == player.instance; });
    }
    if (!player.guid.empty()) {
        return listed([&](const Device &device) { return device.guid == player.guid; });
    }
    return std::nullopt;
}

} // namespace

bool same_binding(const Binding &a, const Binding &b)
{
    return a.keyboard == b.keyboard && a.gamepad == b.gamepad && a.key_value == b.key_value &&
           a.pad_value == b.pad_value;
}

// Never matches an instance against a GUID: instance 3 and instance 0 with the same GUID differ.
// Two players with neither differ too, so unassigned players do not count as sharing a device.
bool same_assigned_device(const Player &a, const Player &b)
{
    return a.instance ? a.instance == b.instance
                      : !b.instance && !a.guid.empty() && a.guid == b.guid;
}

std::string assigned_name(const Player &player)
{
    return player.instance       ? "instance " + std::to_string(player.instance)
           : player.guid.empty() ? ""
                                 : "GUID " + player.guid;
}

const Assignments *with_model(const std::optional<Assignments> &assignments)
{
    return assignments && assignments->model_available ? &*assignments : nullptr;
}

std::vector<PlayerUse> player_uses(const Report &report, const std::vector<DeviceUse> &devices)
{
    const Assignments *latest = latest_assignments(report);
    if (!latest) {
        return {};
    }
    const std::vector<Player> &all = latest->players;
    const Assignments *begin = with_model(report.begin);
    const Assignments *end = with_model(report.end);
    std::vector<PlayerUse> players(all.size());
    for (std::size_t p = 0; p < all.size(); ++p) {
        players[p].player = &all[p];
        players[p].device = assigned_device(devices, all[p]);
        for (std::size_t q = 0; q < all.size(); ++q) {
            // An unassigned player does not match even itself, so the q == p test is what keeps
            // every player in its own list.
            if (q == p || same_assigned_device(all[p], all[q])) {
                players[p].on_its_device.push_back(q);
            }
        }
        // From here on `all` is the end's list. Players are paired with the start's by position,
        // and one past the start's list has nothing to compare with.
        if (!begin || !end || p >= begin->players.size()) {
            continue;
        }
        players[p].at_start = &begin->players[p];
        players[p].device_at_start = assigned_device(devices, begin->players[p]);
        const std::vector<Binding> &before = begin->players[p].bindings;
        const std::vector<Binding> &after = all[p].bindings;
        // Bindings are paired by position too; those beyond the shorter list are not reported as
        // changed.
        for (std::size_t s = 0; s < std::min(before.size(), after.size()); ++s) {
            if (!same_binding(before[s], after[s])) {
                players[p].changed_bindings.push_back({&before[s], &after[s]});
            }
        }
    }
    return players;
}

} // namespace input_report

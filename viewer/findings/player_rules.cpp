// The findings about a launcher's players: devices assigned that are not
// there, and bindings changed during the recording.

#include "analysis/axis_rest.h"
#include "rule_helpers.h"
#include "rules.h"
#include "text.h"

#include <SDL3/SDL_hints.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>

namespace input_report::rules {
namespace {

// XInput shows at most this many controllers.
constexpr int xinput_slots = 4;
// A joystick with at least these is shaped like a gamepad: two sticks' worth
// of axes, a D-pad and the face, shoulder and menu buttons.
constexpr int gamepad_axes = 4;
// The lowest count no_gamepad_mapping accepts: a joystick that reports its D-pad as buttons and
// has no hat is passed over, however many axes and buttons it has.
constexpr int gamepad_hats = 1;
constexpr int gamepad_buttons = 10;
// A joystick with no axes, no hat and at most this many buttons is no game
// controller: a keyboard's or a receiver's extra HID interface, or a
// lighting controller, that SDL lists as a joystick. The simplest pads have
// a D-pad and four buttons.
constexpr int not_a_controller_buttons = 2;
// Words in the names of the keyboards' and mice's extra HID interfaces SDL
// lists as joysticks ("... System Control", "... Consumer Control"), which
// may also have axes: one resting at an end reads to a game as a stick held.
constexpr const char *not_a_controller_names[] = {"keyboard", "mouse", "system control",
                                                  "consumer control"};
// A pad's four stick axes rest at centre; a flight stick's throttle or a
// wheel's pedals rest at an end, so a joystick with fewer axes resting
// inside a stick's dead zone is shaped like something else.
constexpr int gamepad_centred_axes = 4;

// Counts the texts give as words rather than from their thresholds.
static_assert(gamepad_hats == 1, "no_gamepad_mapping's text says \"a hat\"");

// "\"a\", \"b\" or \"c\"": words a rule looks for.
template <std::size_t count> std::string quoted_words(const char *const (&words)[count])
{
    // The separator goes in front of each word, chosen by position: nothing before the first, " or
    // " before the last, ", " before the others. The four names above come out as "keyboard",
    // "mouse", "system control" or "consumer control". The first is tested before the last, so a
    // list of one word gets no " or ".
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + "\"" + words[i] + "\"";
    }
    return text;
}

// Whether some listed device satisfies matches, which is called with a DeviceUse. Devices known to
// the analysis but not listed never count, even when they would match, and with no devices the
// answer is false.
bool listed(const Analysis &analysis, auto matches)
{
    return std::any_of(analysis.devices.begin(), analysis.devices.end(),
                       [&](const DeviceUse &use) { return use.listed() && matches(use); });
}

// Whether the player has an instance that no listed device carries. An instance of 0 means none
// was assigned, so it is not missing: callers that need an instance to exist have to test for that
// as well, as players_devices does.
bool instance_missing(const Analysis &analysis, const Player &player)
{
    return player.instance && !listed(analysis, [&](const DeviceUse &use) {
               return use.device.instance == player.instance;
           });
}

// The same question for the GUID, where an empty one counts as not assigned. It is asked
// independently of the instance, so a player can miss both, one or neither.
bool guid_missing(const Analysis &analysis, const Player &player)
{
    return !player.guid.empty() &&
           !listed(analysis, [&](const DeviceUse &use) { return use.device.guid == player.guid; });
}

// Whether the snapshots list every device the players could be assigned: a
// line lost from the start snapshot, or from the end's when the players are
// the end's, may be the device of one.
bool every_device_listed(const Report &report)
{
    // The end snapshot is asked for only when the end has a model; otherwise the start snapshot
    // alone is enough. The rules that report a device as missing return early when this is false,
    // since a lost line would look just like an unplugged controller.
    return report.start_snapshot && (!with_model(report.end) || report.end_snapshot);
}

// The listed devices that are a player's: the one of their instance; without
// an instance listed, every one with their GUID, since identical pads share
// one and any of them may be the pad they hold.
std::vector<std::size_t> players_devices(const Analysis &analysis, const Player &player)
{
    std::vector<std::size_t> devices;
    // The instance decides only if a listed device has it. Say two pads share a GUID and have
    // instances 3 and 4: a player with instance 3 holds just the first, but a player with instance
    // 9 and that GUID falls back to the GUID and holds both.
    const bool by_instance = player.instance && !instance_missing(analysis, player);
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        // The empty GUID is ruled out before comparing, so a player with neither an instance
        // listed nor a GUID holds nothing, rather than every device whose own GUID is empty.
        if (use.listed() &&
            (by_instance ? use.device.instance == player.instance
                         : !player.guid.empty() && use.device.guid == player.guid)) {
            // Positions in Analysis::devices, in ascending order, which callers use to index that
            // vector and vectors of the same size.
            devices.push_back(d);
        }
    }
    return devices;
}

// Whether a hand used the device: it sent input other than a drifting stick.
bool used_by_hand(const DeviceUse &use)
{
    // One button or hat event is enough. Axis events do not count by themselves, as a worn stick
    // sends them untouched; they count through the second test, where one axis that does not drift
    // is enough. A device with no events and no axes gives false.
    return std::any_of(use.events.begin(), use.events.end(),
                       [](const Event *event) { return event->control != Control::axis; }) ||
           std::any_of(use.axes.begin(), use.axes.end(),
                       [&](const auto &axis) { return !stick_drifts(use, axis.first); });
}

// Whether a joystick is no game controller: shaped like none, or named as
// a keyboard's or a mouse's.
bool not_a_controller(const Device &joystick)
{
    std::string name = joystick.name;
    // The words looked for are in lower case, so the name is lowered first. The parameter is
    // unsigned char because std::tolower is undefined for negative values, which a plain char
    // holding a byte of a UTF-8 name can be.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The words are matched anywhere in the name, so "USB Keyboard System Control" is caught by
    // either of two words, whatever axes or buttons it has.
    const bool named =
        std::any_of(std::begin(not_a_controller_names), std::end(not_a_controller_names),
                    [&name](const char *word) { return name.find(word) != std::string::npos; });
    // All three counts must agree: no axes, no hat and 2 buttons is shaped like no controller,
    // while a third button or a single axis makes it one unless its name says otherwise.
    const bool shaped = joystick.controls(Control::axis).count == 0 &&
                        joystick.controls(Control::hat).count == 0 &&
                        joystick.controls(Control::button).count <= not_a_controller_buttons;
    // Both tests hold only for a joystick opened for the snapshot. Counts that are all zero would
    // otherwise pass as the shape of no controller.
    return opened_for_snapshot(joystick) && (named || shaped);
}

// "Players 1 and 3", "Players 1, 2 and 5".
std::string players_named(const std::vector<const Player *> &players)
{
    std::string names = "Players ";
    for (std::size_t i = 0; i < players.size(); ++i) {
        names += (i == 0                    ? ""
                  : i + 1 == players.size() ? " and "
                                            : ", ") +
                 std::to_string(players[i]->player);
    }
    return names;
}

// One finding for each group of players on a device, not one for each player. on_its_device holds
// positions in Analysis::players, the player's own included, so a group has at least two.
void players_share_device(const Analysis &analysis, Found &found)
{
    const std::vector<PlayerUse> &all = analysis.players;
    for (std::size_t p = 0; p < all.size(); ++p) {
        const std::vector<std::size_t> &sharing = all[p].on_its_device;
        // Each member of a group is expected to carry the same list, so only the player at its
        // front reports it. With positions 0 and 2 sharing, both have {0, 2}: 0 adds the finding
        // and 2 is skipped.
        if (sharing.size() < 2 || sharing.front() != p) {
            continue; // alone on its device, or named with the first player on it
        }
        std::vector<const Player *> players;
        players.reserve(sharing.size());
        for (const std::size_t q : sharing) {
            players.push_back(all[q].player);
        }
        // Here listed is the player's device, hiding the function of that name. Players can share
        // a device that is not among the analysis's devices; it is then named from what the player
        // was assigned.
        const std::optional<std::size_t> &listed = all[p].device;
        found.add(std::nullopt, players_named(players) + " are assigned the same device, " +
                                    (listed ? device_label(analysis.devices[*listed])
                                            : assigned_name(*all[p].player)) +
                                    ": their inputs would move together.");
    }
}

// A player whose instance and GUID are both missing gets two findings, one for each, because the
// two tests are separate ifs.
void unlisted_device(const Report &report, const Analysis &analysis, Found &found)
{
    if (analysis.players.empty() || !every_device_listed(report)) {
        return;
    }
    for (const PlayerUse &each : analysis.players) {
        const Player &player = *each.player;
        const std::string who = "Player " + std::to_string(player.player);
        if (instance_missing(analysis, player)) {
            found.add(std::nullopt, who + " is assigned instance " +
                                        std::to_string(player.instance) +
                                        ", which no listed device has.");
        }
        if (guid_missing(analysis, player)) {
            found.add(std::nullopt,
                      who + " is assigned GUID " + player.guid + ", which no listed device has.");
        }
    }
}

// Adds at most one finding for the whole report, naming every player whose device is missing.
// unlisted_device may report the same players; this one offers a reason for it.
void xinput_limit(const Report &report, const Analysis &analysis, Found &found)
{
    if (analysis.players.empty() || !every_device_listed(report)) {
        return;
    }
    int xinput = 0;
    for (const DeviceUse &use : analysis.devices) {
        // A bool added as 0 or 1. The GUID is tested first, since it is optional and is
        // dereferenced only when present.
        xinput += use.guid && is_xinput(*use.guid);
    }
    std::string unlisted;
    for (const PlayerUse &each : analysis.players) {
        const Player &player = *each.player;
        // Joined by "or", so a player missing both the instance and the GUID is named once in the
        // message.
        if (instance_missing(analysis, player) || guid_missing(analysis, player)) {
            unlisted += (unlisted.empty() ? "" : ", ") + std::to_string(player.player);
        }
    }
    // Both halves are needed: four XInput controllers with every player's device listed are no
    // trouble, and a missing device with fewer than four has room to be shown, so the limit does
    // not explain it.
    if (xinput >= xinput_slots && !unlisted.empty()) {
        found.add(std::nullopt, std::to_string(xinput) +
                                    " XInput controllers are listed, and XInput shows at most "
                                    "four: the device of player " +
                                    unlisted + " may be one more that XInput cannot show.");
    }
}

// Adds one finding for each changed slot of each player, so a player who rebinds three slots gets
// three.
void rebound(const Analysis &analysis, Found &found)
{
    // The return type is spelled out because the branches return both std::string and a string
    // literal, which a lambda cannot deduce one type from.
    const auto change = [](const char *side, const std::string &before, const std::string &after,
                           std::int32_t before_value, std::int32_t after_value) -> std::string {
        // A changed text is told by the texts alone, even if the value changed with it. The value
        // is mentioned only when the texts are equal, as the message would otherwise show the same
        // name twice and no difference.
        if (before != after) {
            return std::string(side) + " \"" + before + "\" to \"" + after + "\"";
        }
        if (before_value != after_value) {
            return std::string(side) + " \"" + before + "\" from value " +
                   std::to_string(before_value) + " to " + std::to_string(after_value);
        }
        // Empty means this side did not change, which the joining below relies on to leave out the
        // comma.
        return "";
    };
    for (std::size_t p = 0; p < analysis.players.size(); ++p) {
        for (const ChangedBinding &slot : analysis.players[p].changed_bindings) {
            const Binding &before = *slot.before;
            const Binding &after = *slot.after;
            const std::string keyboard = change("keyboard", before.keyboard, after.keyboard,
                                                before.key_value, after.key_value);
            const std::string gamepad =
                change("gamepad", before.gamepad, after.gamepad, before.pad_value, after.pad_value);
            std::string message = "Player " + std::to_string(p + 1) + ", slot " +
                                  std::to_string(after.slot) +
                                  " was rebound during the recording: ";
            message += keyboard;
            // The comma goes in only when both sides changed: keyboard "A" to "B", gamepad "X" to
            // "Y". With one side changed, the other adds an empty string.
            message += keyboard.empty() || gamepad.empty() ? "" : ", ";
            message += gamepad + ".";
            found.add(std::nullopt, message);
        }
    }
}

void wrong_device(const Report &report, const Analysis &analysis, Found &found)
{
    // Which device sent nothing is known only from every event line.
    if (analysis.players.empty() || !report.events_whole) {
        return;
    }
    // One flag for each device, all false at first, set for every device some player may hold. For
    // identical pads assigned by GUID alone that is all of them, so a twin in use is not taken for
    // an unassigned controller.
    std::vector<bool> assigned(analysis.devices.size());
    for (const PlayerUse &each : analysis.players) {
        const Player &player = *each.player;
        for (const std::size_t d : players_devices(analysis, player)) {
            assigned[d] = true;
        }
    }
    std::vector<std::size_t> used; // the listed devices no player is assigned that a hand used
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        if (!assigned[d] && use.listed() && used_by_hand(use)) {
            used.push_back(d);
        }
    }
    // Without an unassigned device in use there is nothing to suggest the player holds another
    // pad; a silent controller alone is not this finding.
    if (used.empty()) {
        return;
    }
    std::string names;
    for (std::size_t i = 0; i < used.size(); ++i) {
        names += (i == 0                 ? ""
                  : i + 1 == used.size() ? " and "
                                         : ", ") +
                 device_label(analysis.devices[used[i]]);
    }
    for (const PlayerUse &each : analysis.players) {
        const Player &player = *each.player;
        const std::optional<std::size_t> &device = each.device;
        const std::vector<std::size_t> held = players_devices(analysis, player);
        // All the devices the player may hold must be silent, not just the one the analysis gives:
        // with two identical pads under one GUID, input from either clears the player. The device
        // is tested first because the message dereferences it. Each silent player gets a finding,
        // and all of them name the same devices in use.
        if (device && std::none_of(held.begin(), held.end(),
                                   [&](std::size_t d) { return analysis.devices[d].sent_input; })) {
            found.add(std::nullopt,
                      "Player " + std::to_string(player.player) + " is assigned " +
                          device_label(analysis.devices[*device]) +
                          ", which sent no input, while " + names + ", assigned to no player, " +
                          (used.size() == 1 ? "was" : "were") +
                          " used: the player holds a controller the "
                          "launcher does not listen to. Assign the player the controller in use.");
        }
    }
}

// Works in two passes: the first describes the devices used by hand, the second reports the
// players and puts that same description in each finding.
void player_not_a_controller(const Report &report, const Analysis &analysis, Found &found)
{
    if (analysis.players.empty() || !report.events_whole) {
        return;
    }
    // The controllers played with, and whose they are.
    std::string used;
    for (std::size_t d = 0; d < analysis.devices.size(); ++d) {
        const DeviceUse &use = analysis.devices[d];
        if (!use.listed() || !used_by_hand(use)) {
            continue;
        }
        std::string whose;
        for (const PlayerUse &each : analysis.players) {
            const Player &player = *each.player;
            // Searched for each device and player, as identical pads can belong to several players
            // at once; then the text reads "assigned to player 1, 2".
            const std::vector<std::size_t> held = players_devices(analysis, player);
            if (std::find(held.begin(), held.end(), d) != held.end()) {
                whose += (whose.empty() ? "player " : ", ") + std::to_string(player.player);
            }
        }
        // Devices are parted by semicolons because each entry has commas of its own.
        used += (used.empty() ? "" : "; ") + device_label(use) + ", " +
                (whose.empty() ? "assigned to no player" : "assigned to " + whose);
    }
    for (const PlayerUse &each : analysis.players) {
        const Player &player = *each.player;
        const std::optional<std::size_t> &device = each.device;
        if (!device) {
            continue;
        }
        const DeviceUse &use = analysis.devices[*device];
        const Device &joystick = use.device;
        // Input clears the device whatever its name or shape. The early return on events_whole
        // matters here: with event lines lost, a device that was used could look silent.
        if (use.sent_input || !not_a_controller(joystick)) {
            continue;
        }
        // A count of zero is written as "no" and the plural, since these devices often lack a kind
        // of control altogether.
        const auto has = [&joystick](Control control) {
            return joystick.controls(control).count
                       ? counted(joystick, control)
                       : std::string("no ") + control_kind(control).plural;
        };
        found.add(std::nullopt,
                  "Player " + std::to_string(player.player) + " is assigned " + device_label(use) +
                      ", which is no game controller: it has " + has(Control::axis) + ", " +
                      has(Control::hat) + " and " + has(Control::button) +
                      ", and sent no input, as a keyboard's or a receiver's extra interface or a "
                      "lighting controller that SDL lists as a joystick does; a launcher that "
                      "gives a player the first device listed gives it one. " +
                      (used.empty() ? "No controller was used." : "Used: " + used + ".") +
                      " Assign the player the controller in use.");
    }
}

void no_gamepad_mapping(const Analysis &analysis, Found &found)
{
    if (analysis.players.empty()) {
        return;
    }
    for (const PlayerUse &each : analysis.players) {
        const Player &player = *each.player;
        const std::optional<std::size_t> &device = each.device;
        if (!device) {
            continue;
        }
        const Device &joystick = analysis.devices[*device].device;
        const Controls &axes = joystick.controls(Control::axis);
        const int hats = joystick.controls(Control::hat).count;
        const int buttons = joystick.controls(Control::button).count;
        // Counts the axes whose value lies within the rest zone, both calls given null so that
        // every axis is measured alike. A pad with six axes, two triggers at an end and four stick
        // axes near centre, gives 4 and passes; a four-axis flight stick with its throttle at an
        // end gives 3 and is skipped. With no values recorded the count is 0, so nothing is
        // reported.
        const auto centred = std::count_if(axes.values.begin(), axes.values.end(), [](int value) {
            return distance_from_rest(nullptr, value) <= rest_zone(nullptr);
        });
        // Any one of these is enough to skip the device: a mapping that SDL already has, or a
        // single count below its threshold.
        if (joystick.mapped || axes.count < gamepad_axes || hats < gamepad_hats ||
            buttons < gamepad_buttons || centred < gamepad_centred_axes) {
            continue;
        }
        found.add(std::nullopt,
                  "Player " + std::to_string(player.player) + " is assigned " +
                      device_label(analysis.devices[*device]) +
                      ", which SDL has no gamepad mapping for, though it has " +
                      counted(joystick, Control::axis) + ", " + counted(joystick, Control::hat) +
                      " and " + counted(joystick, Control::button) +
                      ", as a gamepad has: the launcher sees no gamepad. A mapping "
                      "line for its GUID " +
                      joystick.guid +
                      " (from a community mapping database, or made with a "
                      "mapping tool) set in the environment variable " SDL_HINT_GAMECONTROLLERCONFIG
                      " before the launcher starts gives the player one.");
    }
}

// The rows of these findings, in the order they are listed.
constexpr Row rows[] = {
    {FindingKind::wrong_device, Severity::problem, ControlFault::none, true, "wrong_device",
     wrong_device, "a player's device sent nothing while a device no player has was used",
     "Assign the controller you are holding to your player in the launcher, then record again.",
     [] {
         return words(
             "a player assigned a listed device that sent no input while a listed device no player "
             "is assigned sent input other than a drifting stick (one beyond its dead zone on one "
             "side at both snapshots and every change): the player holds a pad the launcher does "
             "not listen to; names both. A player assigned by GUID alone, or an instance no listed "
             "device has, holds every device of that GUID: identical pads share one");
     }},
    {FindingKind::player_not_a_controller, Severity::problem, ControlFault::none, true,
     "player_not_a_controller", player_not_a_controller, "a player's device is no game controller",
     "Assign the controller you are holding to your player in the launcher, then record again.",
     [] {
         // The button limit and the words are taken from the constants the rule itself tests, so
         // changing either changes this text too.
         return words("a player assigned a listed device that sent no input (known only from "
                      "every event line) with no axes, no hat and at most ",
                      in_words(not_a_controller_buttons), " buttons, or whose name says ",
                      quoted_words(not_a_controller_names),
                      " (such an interface may have axes, one resting at an end read as a stick "
                      "held): a keyboard's or a receiver's "
                      "extra interface, or a lighting controller, that SDL lists as a joystick, "
                      "and a launcher gave the player as the first device listed; names the "
                      "devices used and the players they are assigned");
     }},
    {FindingKind::no_gamepad_mapping, Severity::problem, ControlFault::none, true,
     "no_gamepad_mapping", no_gamepad_mapping, "a player's device is no gamepad to SDL",
     "Switch the controller to its XInput or gamepad mode if it has one, or add the gamepad "
     "mapping your support contact sends you, then record again.",
     [] {
         // The hat is the one threshold written as a word here, which the static_assert near the
         // top guards: raising gamepad_hats stops the build until the text is changed.
         return words(
             "a player assigned a listed device SDL has no gamepad mapping for, with at least ",
             gamepad_axes, " axes (two sticks), a hat and ", gamepad_buttons,
             " buttons, as a gamepad has, and at least ", gamepad_centred_axes,
             " axes resting at centre (within the left stick's dead zone of ", left_stick_dead_zone,
             ") in its first snapshot, as a pad's sticks do and a flight stick's throttle or a "
             "wheel's pedals do not: the launcher sees no gamepad; says how to give it one (a "
             "mapping for its GUID in SDL's `SDL_GAMECONTROLLERCONFIG` environment variable)");
     }},
    {FindingKind::players_share_device, Severity::warning, ControlFault::none, true,
     "players_share_device", players_share_device, "several players share one device",
     "Assign each player their own controller in the launcher.",
     [] {
         return words(
             "several players assigned the same device (the same instance, or without one the same "
             "GUID): their inputs would move together; names the players and the device");
     }},
    {FindingKind::xinput_limit, Severity::warning, ControlFault::none, true, "xinput_limit",
     xinput_limit, "a player's device is past XInput's four",
     "Unplug the Xbox-style controllers you do not use, or assign the player one of them, in the "
     "launcher.",
     [] {
         return words(in_words(xinput_slots),
                      " XInput devices are listed and a player is assigned a device that is not: "
                      "XInput shows at most ",
                      in_words(xinput_slots));
     }},
    {FindingKind::unlisted_device, Severity::warning, ControlFault::none, true, "unlisted_device",
     unlisted_device, "a player's device is not plugged in",
     "Plug the controller in, then assign it to the player again in the launcher.",
     [] { return words("a player is assigned an instance or a GUID that no listed device has"); }},
    {FindingKind::rebound, Severity::note, ControlFault::none, true, "rebound", rebound,
     "a binding changed during the recording",
     "Nothing needs doing if you changed that binding; if you did not, set it again in the "
     "launcher.",
     [] {
         return words("a binding slot whose keyboard or gamepad text, or value, differs between "
                      "the start and the end");
     }},
};

} // namespace

std::span<const Row> player_rows()
{
    // The span refers to the constexpr array above, which lasts as long as the program. That is
    // required: the merged table keeps pointers to these rows. It files each row by its kind, so a
    // row's place in the array does not decide where its findings come out.
    return rows;
}

} // namespace input_report::rules

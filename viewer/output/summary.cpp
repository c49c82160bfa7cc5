/*
 * Turns the analysis of a recording into plain text: verdict, window, players, devices and
 * findings, in that order. write_summary leads and hands its stream to write_players and
 * write_device, which append their parts, while the smaller functions only build strings. Some of
 * those strings, such as guid_line's, still hold raw text and are passed through visible() by the
 * caller, whereas binding_line does this itself. Devices are numbered by their place in the
 * analysis plus one, so a number in a player's line leads to the matching device heading.
 */
#include "summary.h"
#include "descriptions.h"
#include "sdl/usb_ids.h"
#include "text.h"

#include "hat_directions.h"
#include "plural.h"
#include "report_format.h"

#include <algorithm>

namespace input_report {
namespace {

std::string vendor(std::uint32_t id)
{
    const std::string maker = vendor_name(id);
    return hex(id) + (maker.empty() ? "" : " (" + maker + ")");
}

// What the GUID adds to the device line: bus, version and SDL's driver.
std::string guid_line(const DeviceUse &use, const std::string &platform)
{
    std::string line = "GUID " + use.device.guid;
    // Everything after this reads the parsed GUID, so an unreadable one ends the line here.
    if (!use.guid) {
        return line + " (not a GUID SDL makes)";
    }
    const JoystickGuid &guid = *use.guid;
    line += ": " + bus_name(guid.bus);
    if (!guid.ids) {
        line += ", no vendor or product id (the GUID holds the name)";
    } else {
        // The device's own vendor and product already stand on the line above, so the GUID's are
        // added only when either differs.
        if (guid.vendor != use.device.vendor || guid.product != use.device.product) {
            line += ", vendor " + vendor(guid.vendor) + ", product " + hex(guid.product);
        }
        line += ", version " + hex(guid.version);
    }
    line += ", driver " + driver_name(guid, platform);
    if (is_xinput(guid)) {
        // SDL names an XInput device it has no ids for by its slot.
        const std::size_t hash = use.device.name.rfind('#');
        // The second rfind can match at position 0 only, which makes it a test for the prefix. A
        // name such as "XInput Controller #1" adds ", slot 1", and a name without "#" adds
        // nothing.
        if (hash != std::string::npos && use.device.name.rfind("XInput ", 0) == 0) {
            line += ", slot " + use.device.name.substr(hash + 1);
        }
    }
    return line;
}

// Controls never touched during the window, as "button 2 (x), button 3 (y);
// axis 1 (lefty)": of each kind the first idle_controls_drawn, then how
// many more.
std::string untouched(const DeviceUse &use)
{
    std::string list;
    // Handles one kind of control. The predicate tells whether the control at an index sent input,
    // and the device's count sets the range, so controls without any record are found too.
    const auto add = [&](Control control, auto used) {
        const char *many = control_kind(control).plural;
        std::string part;
        int listed = 0;
        for (int i = 0; i < use.device.controls(control).count; ++i) {
            // The counter also rises for idle controls past the limit, because it is raised before
            // the comparison decides on listing. Were the limit 4 with 6 idle buttons, four labels
            // would be followed by " and 2 more buttons".
            if (!used(i) && listed++ < idle_controls_drawn) {
                part += (part.empty() ? "" : ", ") + control_label(use, control, i);
            }
        }
        if (listed > idle_controls_drawn) {
            part += " and " + std::to_string(listed - idle_controls_drawn) + " more " + many;
        }
        // The semicolon appears only between two kinds that both have idle controls.
        list += (list.empty() || part.empty() ? "" : "; ") + part;
    };
    add(Control::button, [&](int i) { return use.buttons.contains(i); });
    add(Control::axis, [&](int i) { return use.axes.contains(i); });
    add(Control::hat, [&](int i) { return use.hats.contains(i); });
    return list;
}

// For a button or axis one binding that reads it is enough, and hat_bit is ignored. For a hat the
// binding's mask must include the given direction, so a hat always needs a bit: the default 0
// would never match. The mask is part of a union in SDL's binding and is read for hats only.
bool bound(const DeviceUse &use, Control control, int index, int hat_bit = 0)
{
    const auto reading = bindings_reading(use, control, index);
    return std::any_of(reading.begin(), reading.end(), [&](const SDL_GamepadBinding *binding) {
        return control != Control::hat || (binding->input.hat.hat_mask & hat_bit);
    });
}

// Raw controls that sent input but that the gamepad mapping leaves out.
std::string unmapped(const DeviceUse &use)
{
    std::string list;
    const auto add = [&list](const std::string &label) {
        list += (list.empty() ? "" : ", ") + label;
    };
    for (const auto &[button, used] : use.buttons) {
        if (!bound(use, Control::button, button)) {
            add(control_name(Control::button, button));
        }
    }
    for (const auto &[axis, used] : use.axes) {
        if (!bound(use, Control::axis, axis)) {
            add(control_name(Control::axis, axis));
        }
    }
    for (const auto &[hat, used] : use.hats) {
        // Collects each direction the hat reached. SDL encodes diagonals as sums, so a hat seen
        // only at right-up, 1 + 2 = 3, is checked for both up and right.
        int bits = 0;
        for (int position : used.positions) {
            bits |= position;
        }
        for (const HatDirection &direction : hat_directions) {
            if ((bits & direction.bit) && !bound(use, Control::hat, hat, direction.bit)) {
                add(control_name(Control::hat, hat) + " " + direction.name);
            }
        }
    }
    return list;
}

// Its result is written straight to the stream, so the names are made visible here.
std::string binding_line(const Binding &binding)
{
    return "keyboard \"" + visible(binding.keyboard) + "\" (" + std::to_string(binding.key_value) +
           "), gamepad \"" + visible(binding.gamepad) + "\" (" + std::to_string(binding.pad_value) +
           ")";
}

// "instance 3, GUID 0300...: device 2, \"Pad\"", "...: not listed", "no
// device": the device a player is assigned, its texts as the report gives
// them.
std::string player_device_text(const Analysis &analysis, const PlayerUse &use)
{
    const Player &player = *use.player;
    const std::string assigned = assigned_name(player);
    // Checked before the text is built, so a player without an assignment does not appear as an
    // instance with no GUID.
    if (assigned.empty()) {
        return "no device";
    }
    std::string text = "instance " + std::to_string(player.instance) + ", GUID " +
                       (player.guid.empty() ? "none" : player.guid);
    if (!use.device) {
        return text + ": not listed";
    }
    text += ": device " + std::to_string(*use.device + 1);
    return text + ", \"" + analysis.devices[*use.device].device.name + "\"";
}

// "left stick", "right stick".
std::string stick_name(const StickReach &stick)
{
    // Only the horizontal axis is compared, and whatever is not the left one is named the right
    // stick.
    return stick.x_axis == SDL_GAMEPAD_AXIS_LEFTX ? "left stick" : "right stick";
}

// "at least 125 a second (median 8 ms apart over 2000 ms of motion; the
// longest gaps 180, 150 and 120 ms)".
std::string update_text(const UpdateRate &rate)
{
    std::string longest;
    for (std::size_t i = 0; i < rate.longest_gaps_ms.size(); ++i) {
        // The first entry is tested before the last, so a single gap gets no " and ". Gaps of 180,
        // 150 and 120 become "180, 150 and 120".
        longest += (i == 0                                 ? ""
                    : i + 1 == rate.longest_gaps_ms.size() ? " and "
                                                           : ", ") +
                   std::to_string(rate.longest_gaps_ms[i]);
    }
    // The division rounds down, 3 ms giving 333, and needs a median that is not zero.
    return "at least " + std::to_string(1000 / rate.median_gap_ms) + " a second (median " +
           std::to_string(rate.median_gap_ms) + " ms apart over " + std::to_string(rate.motion_ms) +
           " ms of motion; the longest gaps " + longest + " ms)";
}

// The launcher's players: each one's device, and the bindings changed
// during the recording.
void write_players(std::ostream &out, const Analysis &analysis)
{
    if (analysis.players.empty()) {
        return;
    }
    out << "\nPlayers:\n";
    for (const PlayerUse &use : analysis.players) {
        const Player &player = *use.player;
        // The device text comes back raw and is made visible as a whole, which covers both the
        // GUID and the device name in it.
        out << "  player " << player.player << " (source " << player.source << ")"
            << (player.name.empty() ? "" : " \"" + visible(player.name) + "\"") << ": "
            << visible(player_device_text(analysis, use)) << "\n";
        for (const auto &[before, after] : use.changed_bindings) {
            out << "    slot " << after->slot << " rebound: " << binding_line(*before) << " to "
                << binding_line(*after) << "\n";
        }
    }
}

void write_device(std::ostream &out, const DeviceUse &use, int number, const Analysis &analysis,
                  const Report &report)
{
    const Device &device = use.device;
    out << "\nDevice " << number << ": " << visible(device_title(use)) << "\n";
    if (use.listed()) {
        out << "  instance " << device.instance << "; vendor " << vendor(device.vendor)
            << ", product " << product_text(device) << "\n";
        out << "  " << visible(guid_line(use, analysis.platform)) << "\n";
        out << "  " << (device.mapped ? "gamepad mapping" : "no gamepad mapping") << "; "
            << counted_controls(device) << "; " << presence_text(use, report) << "\n";
    } else {
        out << "  " << presence_text(use, report) << "\n";
    }
    // Ends the section early. Otherwise a silent device would get an empty "used" list and see its
    // controls listed as never touched.
    if (!use.sent_input) {
        out << (use.beyond_held_joysticks ? "  no input recorded: " + beyond_held_text()
                                          : std::string("  no input during the recording"))
            << "\n";
        return;
    }
    out << "  used:\n";
    for (const auto &[button, used] : use.buttons) {
        out << "    " << control_label(use, Control::button, button) << ": " << button_use(used)
            << "\n";
    }
    for (const auto &[axis, range] : use.axes) {
        out << "    " << control_label(use, Control::axis, axis) << ": " << range.min << " to "
            << range.max << "\n";
    }
    for (const auto &[hat, used] : use.hats) {
        out << "    " << control_label(use, Control::hat, hat) << ": " << hat_use(used) << "\n";
    }
    for (const StickReach &stick : use.sticks) {
        out << "    " << stick_name(stick) << ": " << reach_text(stick) << "\n";
    }
    for (const TriggerReach &trigger : use.triggers) {
        out << "    " << trigger_name(trigger) << ": " << trigger_text(trigger) << "\n";
    }
    const std::string never = untouched(use);
    if (!never.empty()) {
        out << "  never touched: " << never << "\n";
    }
    // Without a mapping no control is bound, so the list would merely repeat everything that was
    // used.
    if (device.mapped) {
        const std::string list = unmapped(use);
        if (!list.empty()) {
            out << "  used but not in the gamepad mapping: " << list << "\n";
        }
    }
    if (use.update_rate) {
        const UpdateRate &rate = *use.update_rate;
        out << "  updates while moving: " << update_text(rate) << "\n";
    }
}

} // namespace

void write_summary(std::ostream &out, const Reading &reading, const Analysis &analysis,
                   const std::vector<Finding> &findings)
{
    // Every text from the report goes through visible(), a line feed in a
    // name included, so no line of the summary can be forged either.
    const Report &report = reading.report;
    out << visible(verdict_line(reading)) << "\n";
    // An invalid report is still summarised from what was read. With 3 skipped lines the sentence
    // ends "without the 3 lines that could not be read", and with none that clause is dropped.
    if (reading.verdict == Verdict::invalid) {
        out << "What could be read is summarised below"
            << (reading.lines_skipped
                    ? ", without the " + plural(reading.lines_skipped, "line", "lines") +
                          " that could not be read"
                    : "")
            << ".\n";
    }
    if (!reading.notes.empty()) {
        out << "Note: the file was converted after recording:";
        for (std::size_t i = 0; i < reading.notes.size(); ++i) {
            out << (i ? "; " : " ") << reading.notes[i];
        }
        out << ".\n";
    }
    out << "Window: " << window_text(report) << ".\n";
    if (!report.config_path.empty() || !report.keybinds_path.empty()) {
        out << "Launcher: configuration \"" << visible(report.config_path) << "\", key bindings \""
            << visible(report.keybinds_path) << "\".\n";
    }
    write_players(out, analysis);
    // Raised before each device is written, so the first is 1 and the numbers agree with those in
    // the players' lines.
    int number = 0;
    for (const DeviceUse &use : analysis.devices) {
        write_device(out, use, ++number, analysis, report);
    }
    out << "\nFindings:\n";
    if (findings.empty()) {
        out << "  none\n";
    }
    for (std::size_t i = 0; i < findings.size(); ++i) {
        out << "  - " << visible(findings[i].message) << "\n";
        // Findings of one kind stand together: their advice once, after the
        // last of them, rather than the same sentence under each stuck button.
        if (i + 1 == findings.size() || findings[i + 1].kind != findings[i].kind) {
            out << "    Advice: " << finding_advice(findings[i].kind) << "\n";
        }
    }
}

} // namespace input_report

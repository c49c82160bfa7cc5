/*
 * Turns one read report into JSON text, sent straight to the caller's stream with no tree built
 * first. write_json opens the outermost object and hands the larger parts to helpers, which lean
 * on Object and array for braces, brackets and commas. They share the one stream, so the text
 * comes out in the order the calls run: a key, then one value, then the next key. An Object closes
 * its brace when it goes out of scope, so C++ scopes decide where those JSON objects end.
 */
#include "json_document.h"
#include "sdl/usb_ids.h"
#include "visible_text.h"

#include <cstdio>

namespace input_report {
namespace {

// A JSON string. Control characters, C1 ones included, and the characters
// that reorder text are escaped, as the summary shows them, so the document
// is safe on a terminal too; a JSON reader decodes each escape to the same
// text. Bytes that are not UTF-8 (a path from the command line may hold
// them) become U+FFFD.
std::string quoted(const std::string &text)
{
    std::string json = "\"";
    for_each_shown(text, [&json](const ShownCharacter &character) {
        char escape[8];
        switch (character.as) {
        case ShownCharacter::As::itself:
            // JSON gives these two a meaning inside a string, so each gets a backslash in front:
            // a"b is written as a\"b.
            if (character.bytes == "\"" || character.bytes == "\\") {
                json += '\\';
            }
            json += character.bytes;
            break;
        case ShownCharacter::As::escape:
        case ShownCharacter::As::stray:
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(character.point));
            json += escape;
            break;
        }
    });
    return json + "\"";
}

// Writes one object's members, with the commas between them.
class Object {
  public:
    explicit Object(std::ostream &out) : out(out) { out << "{"; }
    // The closing brace comes with the end of the scope, so whatever should follow the object on
    // the stream has to wait until the Object is gone.
    ~Object() { out << "}"; }
    // A copy would write a second closing brace when destroyed.
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    // Writes the key and hands back the stream for its value. The caller must write one complete
    // value before asking for the next member, or the commas no longer fit. The key goes out
    // unescaped, so it must be plain text without quotes or backslashes.
    std::ostream &member(const char *key)
    {
        out << (first ? "" : ",") << "\"" << key << "\":";
        first = false;
        return out;
    }

  private:
    std::ostream &out;
    bool first = true;
};

// Calls `write` for each item, which must put one JSON value on this same stream itself. Gaps of
// 9, 12 and 30 come out as [9,12,30], and an empty list as [].
template <typename Items, typename Write>
void array(std::ostream &out, const Items &items, Write write)
{
    out << "[";
    bool first = true;
    for (const auto &item : items) {
        out << (first ? "" : ",");
        first = false;
        write(item);
    }
    out << "]";
}

// The switch has no default, so a compiler can warn when a new verdict is not handled; the last
// case breaks to the return below, which gives the function a result on each path.
const char *verdict_name(Verdict verdict)
{
    switch (verdict) {
    case Verdict::valid:
        return "valid";
    case Verdict::unfinished:
        return "unfinished";
    case Verdict::invalid:
        return "invalid";
    case Verdict::unreadable:
        break;
    }
    return "unreadable";
}

const char *presence_name(Presence presence)
{
    switch (presence) {
    case Presence::start_and_end:
        return "start_and_end";
    case Presence::start_only:
        return "start_only";
    case Presence::end_only:
        return "end_only";
    case Presence::events_only:
        break;
    }
    return "events_only";
}

// Writes null when the device has no decoded GUID. That test comes before the Object is made,
// since making it already writes a brace.
void write_guid(std::ostream &out, const DeviceUse &use, const std::string &platform)
{
    if (!use.guid) {
        out << "null";
        return;
    }
    Object guid(out);
    guid.member("bus") << quoted(bus_name(use.guid->bus));
    guid.member("vendor") << use.guid->vendor;
    guid.member("product") << use.guid->product;
    guid.member("version") << use.guid->version;
    guid.member("driver") << quoted(driver_name(*use.guid, platform));
}

// Lists the controls that have an entry in the use maps: buttons, then axes, then hats. Each entry
// starts with the same three members and goes on with those of its kind.
void write_used(std::ostream &out, const DeviceUse &use)
{
    out << "[";
    bool first = true;
    // Writes the shared start of an entry and leaves its brace open; the caller adds the other
    // members and the closing brace. `first` is shared by the three loops, so the comma is right
    // even when there are no buttons. The return type is spelled out because a deduced one would
    // be a copy, and streams cannot be copied.
    const auto control = [&](Control kind, int index) -> std::ostream & {
        out << (first ? "" : ",") << "{\"control\":\"" << control_kind(kind).name
            << "\",\"index\":" << index << ",\"label\":" << quoted(control_label(use, kind, index));
        first = false;
        return out;
    };
    for (const auto &[index, button] : use.buttons) {
        control(Control::button, index)
            << ",\"presses\":" << button.presses
            << ",\"held_at_start\":" << (button.held_at_start ? "true" : "false")
            << ",\"held_at_end\":" << (button.held_at_end ? "true" : "false") << "}";
    }
    for (const auto &[index, axis] : use.axes) {
        control(Control::axis, index)
            << ",\"min\":" << axis.min << ",\"max\":" << axis.max
            << ",\"digital\":" << (use.digital_axes.contains(index) ? "true" : "false") << "}";
    }
    for (const auto &[index, hat] : use.hats) {
        control(Control::hat, index) << ",\"positions\":";
        array(out, hat.positions, [&](int position) { out << quoted(hat_position(position)); });
        out << ",\"held_at_start\":"
            << (hat.held_at_start == SDL_HAT_CENTERED ? "null"
                                                      : quoted(hat_position(hat.held_at_start)))
            << "}";
    }
    out << "]";
}

void write_device(std::ostream &out, const DeviceUse &use, std::size_t number,
                  const std::string &platform)
{
    Object device(out);
    // For a device that is not listed, name, GUID, ids and control counts are written as null,
    // which a reader can tell from an empty name or a count of zero.
    const bool listed = use.listed();
    device.member("number") << number;
    device.member("instance") << use.device.instance;
    device.member("presence") << quoted(presence_name(use.presence));
    device.member("name") << (listed ? quoted(use.device.name) : "null");
    device.member("guid") << (listed ? quoted(use.device.guid) : "null");
    write_guid(device.member("guid_decoded"), use, platform);
    device.member("vendor") << (listed ? std::to_string(use.device.vendor) : "null");
    device.member("vendor_name") << quoted(listed ? vendor_name(use.device.vendor) : "");
    device.member("product") << (listed ? std::to_string(use.device.product) : "null");
    device.member("mapped") << (use.device.mapped ? "true" : "false");
    for (const ControlKind &kind : control_kinds) {
        device.member(kind.plural)
            << (listed ? std::to_string(use.device.controls(kind.control).count) : "null");
    }
    device.member("sent_input") << (use.sent_input ? "true" : "false");
    write_used(device.member("used"), use);
    device.member("update_gap_ms")
        << (use.update_rate ? std::to_string(use.update_rate->median_gap_ms) : "null");
    // The key is out already, so both branches below must write a value. `longest` and `out` are
    // the same stream, which is why the lambda can write to `out`.
    std::ostream &longest = device.member("update_longest_gaps_ms");
    if (use.update_rate) {
        array(longest, use.update_rate->longest_gaps_ms, [&](std::uint32_t gap) { out << gap; });
    } else {
        longest << "null";
    }
    device.member("hitches") << use.hitches.size();
    array(device.member("triggers"), use.triggers, [&](const TriggerReach &trigger) {
        Object object(out);
        object.member("element") << quoted(
            trigger.element == SDL_GAMEPAD_AXIS_LEFT_TRIGGER ? "lefttrigger" : "righttrigger");
        object.member("axis") << trigger.raw;
        object.member("furthest_percent") << trigger.furthest_percent;
        object.member("squeezes") << trigger.squeezes();
    });
}

void write_binding(std::ostream &out, const Binding &binding)
{
    Object object(out);
    object.member("keyboard") << quoted(binding.keyboard);
    object.member("key_value") << binding.key_value;
    object.member("gamepad") << quoted(binding.gamepad);
    object.member("pad_value") << binding.pad_value;
}

// The launcher's players as it last gave them: each one's device, and the
// bindings changed during the recording; null without a model.
void write_players(std::ostream &out, const Analysis &analysis)
{
    if (analysis.players.empty()) {
        out << "null";
        return;
    }
    array(out, analysis.players, [&](const PlayerUse &use) {
        Object object(out);
        // `player` here, and `before` and `after` further down, are followed without a test, so
        // the analysis must have set them.
        const Player &player = *use.player;
        const std::optional<std::size_t> &device = use.device;
        object.member("player") << player.player;
        object.member("source") << player.source;
        object.member("name") << quoted(player.name);
        object.member("instance") << player.instance;
        object.member("guid") << quoted(player.guid);
        object.member("listed") << (device ? "true" : "false");
        // Places in the device list count from 0 and the document counts from 1, so place 0 is
        // written as 1 and matches that device's "number".
        object.member("device") << (device ? std::to_string(*device + 1) : "null");
        array(object.member("changed_bindings"), use.changed_bindings,
              [&](const ChangedBinding &change) {
                  Object binding(out);
                  binding.member("slot") << change.after->slot;
                  write_binding(binding.member("before"), *change.before);
                  write_binding(binding.member("after"), *change.after);
              });
    });
}

} // namespace

void write_json(std::ostream &out, const char *path, const Reading &reading,
                const Analysis *analysis, const std::vector<Finding> &findings)
{
    {
        // The inner scope ends before the newline is written, so the document's closing brace
        // comes first and the line break last.
        Object document(out);
        document.member("report") << quoted(path);
        document.member("verdict") << quoted(verdict_name(reading.verdict));
        std::ostream &problems = document.member("problems");
        // A reading carries at most one problem, yet the value is an array either way: empty, or
        // holding one object.
        if (reading.problem.empty()) {
            problems << "[]";
        } else {
            problems << "[{\"line\":" << reading.line << ",\"problem\":" << quoted(reading.problem)
                     << "}]";
        }
        document.member("lines_skipped") << reading.lines_skipped;
        array(document.member("notes"), reading.notes,
              [&](const std::string &note) { out << quoted(note); });
        // Without an analysis the document ends after the notes: the keys below are left out, not
        // set to null.
        if (analysis) {
            const Report &report = reading.report;
            document.member("window_ms") << report.duration_ms;
            document.member("elapsed_ms")
                << (report.complete ? std::to_string(report.elapsed_ms) : "null");
            document.member("events") << report.events.size();
            document.member("dropped") << report.dropped;
            document.member("event_limit_ms")
                << (analysis->event_limit_ms ? std::to_string(*analysis->event_limit_ms) : "null");
            write_players(document.member("players"), *analysis);
            // Raised just before each device is written, so the numbers run from 1 in list order,
            // as players and findings refer to them.
            std::size_t number = 0;
            array(document.member("devices"), analysis->devices, [&](const DeviceUse &use) {
                write_device(out, use, ++number, analysis->platform);
            });
            array(document.member("findings"), findings, [&](const Finding &finding) {
                Object object(out);
                object.member("code") << quoted(finding_code(finding.kind));
                object.member("severity") << quoted(finding_severity(finding.kind));
                object.member("device")
                    << (finding.device ? std::to_string(*finding.device + 1) : "null");
                object.member("message") << quoted(finding.message);
                object.member("advice") << quoted(finding_advice(finding.kind));
            });
        }
    }
    out << "\n";
}

} // namespace input_report

#include "report_reader.h"
#include "launcher_input_report.h"
#include "line_judge.h"
#include "line_members.h"
#include "report_format.h"
#include "utf8_path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace input_report {
namespace {

using lines::json;
using lines::LineTaken;
using lines::Members;
using lines::Problem;

// No SDL driver reports more controls of a kind than a 16-bit count holds,
// the count its virtual joysticks take.
constexpr int max_controls = 0xFFFF;

std::int32_t raw_count(Members &members)
{
    const std::int32_t count = members.signed_number("raw_count");
    members.done();
    if (count < 0) {
        throw Problem{"\"raw_count\" is negative"};
    }
    return count;
}

Device device(Members &members)
{
    Device device;
    device.instance = members.unsigned_number("instance");
    device.name = members.text("name");
    device.guid = members.text("guid");
    device.vendor = members.unsigned_number("vendor");
    device.product = members.unsigned_number("product");
    device.mapped = members.word("mapped");
    device.mapping = members.text("mapping");
    for (const ControlKind &kind : control_kinds) {
        device.controls(kind.control).count = members.signed_number(kind.plural);
    }
    for (const ControlKind &kind : control_kinds) {
        const int count = device.controls(kind.control).count;
        if (count > max_controls) {
            throw Problem{std::string("\"") + kind.plural + "\" is " + std::to_string(count) +
                          ", more than SDL counts (" + std::to_string(max_controls) + ")"};
        }
    }
    // SDL's error result for a count is written as it is, with no values.
    for (const ControlKind &kind : control_kinds) {
        Controls &controls = device.controls(kind.control);
        controls.values = members.numbers(
            kind.values, static_cast<std::size_t>(std::max(controls.count, 0)), kind.min, kind.max);
    }
    members.done();
    if (device.vendor > 0xFFFF || device.product > 0xFFFF) {
        throw Problem{"vendor or product id above 0xffff"};
    }
    return device;
}

Assignments assignments(Members &members, const char *phase)
{
    members.constant("phase", phase);
    Assignments assignments;
    assignments.model_available = members.word("model_available");
    const json &players = members.array("players");
    members.done();
    const std::size_t expected = assignments.model_available ? LAUNCHER_INPUT_PLAYERS : 0;
    if (players.size() != expected) {
        throw Problem{"\"players\" holds " + std::to_string(players.size()) + " players, not " +
                      std::to_string(expected)};
    }
    for (const json &object : players) {
        Members fields(object, "a player");
        Player player;
        player.player = fields.signed_number("player");
        player.source = fields.signed_number("source");
        player.instance = fields.unsigned_number("instance");
        player.name = fields.text("name");
        player.guid = fields.text("guid");
        const json &bindings = fields.array("bindings");
        fields.done();
        if (player.player != static_cast<int>(assignments.players.size()) + 1) {
            throw Problem{"player " + std::to_string(player.player) + " out of order"};
        }
        if (bindings.size() != LAUNCHER_INPUT_SLOTS) {
            throw Problem{"player " + std::to_string(player.player) + " has " +
                          std::to_string(bindings.size()) + " bindings, not " +
                          std::to_string(LAUNCHER_INPUT_SLOTS)};
        }
        for (const json &slot : bindings) {
            Members binding_fields(slot, "a binding");
            Binding binding;
            binding.slot = binding_fields.signed_number("slot");
            binding.keyboard = binding_fields.text("keyboard");
            binding.gamepad = binding_fields.text("gamepad");
            binding.key_value = binding_fields.signed_number("key_value");
            binding.pad_value = binding_fields.signed_number("pad_value");
            binding_fields.done();
            if (binding.slot != static_cast<int>(player.bindings.size())) {
                throw Problem{"slot " + std::to_string(binding.slot) + " out of order"};
            }
            player.bindings.push_back(std::move(binding));
        }
        assignments.players.push_back(std::move(player));
    }
    return assignments;
}

Event event(Members &members, std::uint32_t duration_ms)
{
    Event event;
    event.elapsed_ms = members.unsigned_number("elapsed_ms");
    const std::string control = members.text("control");
    event.instance = members.unsigned_number("instance");
    event.index = members.unsigned_number("index");
    event.value = members.signed_number("value");
    members.done();
    const auto *kind =
        std::find_if(std::begin(control_kinds), std::end(control_kinds),
                     [&control](const ControlKind &each) { return control == each.name; });
    if (kind == std::end(control_kinds)) {
        throw Problem{"unknown control \"" + control + "\""};
    }
    event.control = kind->control;
    if (event.value < kind->min || event.value > kind->max) {
        throw Problem{control + " value " + std::to_string(event.value) + " is out of range"};
    }
    if (event.index > 255) {
        throw Problem{"index " + std::to_string(event.index) + " is above 255"};
    }
    if (duration_ms > 0 && event.elapsed_ms >= duration_ms) {
        throw Problem{"event at " + std::to_string(event.elapsed_ms) + " ms is outside the " +
                      std::to_string(duration_ms) + " ms window"};
    }
    return event;
}

// How many controls of a kind a device has; negative when SDL could not
// count them, or the recorder could not open the device.
int count_of(const Device &device, Control control)
{
    return opened_for_snapshot(device) ? device.controls(control).count : -1;
}

// A problem with an event beyond its device's controls, when the device's
// count is known.
void check_index(const Event &event, const Device &device)
{
    const int count = count_of(device, event.control);
    if (count >= 0 && event.index >= static_cast<std::uint32_t>(count)) {
        throw Problem{control_name(event.control, static_cast<int>(event.index)) + " of instance " +
                      std::to_string(event.instance) + ", which has " + std::to_string(count)};
    }
}

std::string with_article(const std::string &kind)
{
    const bool vowel = kind[0] == 'a' || kind[0] == 'e';
    return (vowel ? "an " : "a ") + kind + " line";
}

// Reads a report's lines in the order the recorder writes them. Only
// line() moves through the order; each line's handler only reads its line
// into the report.
class Reader {
  public:
    // Takes line `number`, without its line feed. Throws the problem when it
    // is not as the recorder writes it; a line out of its place is still
    // read where its kind belongs next, so that the lines after it are read
    // in their places.
    void line(const std::string &bytes, std::size_t number)
    {
        if (bytes.empty()) {
            throw Problem{"an empty line"};
        }
        if (finished()) {
            throw Problem{"a line after the complete line"};
        }
        const json parsed = lines::parse_object(bytes);
        Members members(parsed, "the line");
        const Placement placement = place_of(members.text("kind"));
        line_number = number;
        // A line that cannot be read tells nothing of where the report is:
        // the order moves only past a line read, and the lines after one
        // that was not are read where they would have been.
        const std::int32_t counted = (this->*order[placement.place].read)(members);
        move_past(placement.place, counted);
        if (!placement.out_of_order.empty()) {
            throw Problem{placement.out_of_order, LineTaken::into_report};
        }
    }

    // Whether the lines ended where a finished report ends.
    bool finished() const { return at == std::size(order); }

    // A line was left out of the report: one lost while the events are read
    // may have been an event.
    void line_lost() { lost_among_events = lost_among_events || at == events_place; }

    Report report;

  private:
    // A snapshot's devices: where each instance is in it.
    using Listed = std::unordered_map<std::uint32_t, std::size_t>;

    enum class Lines {
        one,
        counted, // as many as the enumeration line before says
        any,
    };

    // A place in the order of a report's lines: the kind of line found
    // there, how many, and how it is read. A new kind of line is one more
    // row of `order`.
    struct Place {
        const char *kind;
        const char *described; // for "expected ..."
        Lines lines;
        // Reads a line into the report; returns how many lines of the next
        // place it counts: an enumeration line's devices, 0 for others.
        std::int32_t (Reader::*read)(Members &);
    };

    // Where a line belongs: its place in `order`, and what was skipped to
    // get there; empty when nothing was.
    struct Placement {
        std::size_t place;
        std::string out_of_order;
    };

    // The next place for a line of `kind`. Throws when there is none.
    Placement place_of(const std::string &kind) const
    {
        if (std::none_of(std::begin(order), std::end(order),
                         [&kind](const Place &place) { return kind == place.kind; })) {
            throw Problem{"unknown kind \"" + kind + "\""};
        }
        if (kind == "device" && at > 0 && order[at - 1].lines == Lines::counted) {
            throw Problem{"a device line more than the enumeration line counts"};
        }
        std::size_t place = at;
        bool in_order = true;
        for (; place < std::size(order) && kind != order[place].kind; ++place) {
            in_order = in_order && may_pass(place);
        }
        if (place == std::size(order)) {
            throw Problem{"expected " + expected() + ", found " + with_article(kind)};
        }
        if (in_order) {
            return {place, ""};
        }
        return {place, devices_left > 0
                           ? std::to_string(devices_left) +
                                 " more device lines belong to the enumeration line, found " +
                                 with_article(kind)
                           : "expected " + expected() + ", found " + with_article(kind)};
    }

    // Moves the order past a line read at `place`, which counts `counted`
    // lines of the next place.
    void move_past(std::size_t place, std::int32_t counted)
    {
        report.events_whole = place > events_place && !lost_among_events;
        if (place != at) {
            at = place;
            devices_left = 0;
            // Device lines with no enumeration line read before them: all
            // that follow are read as that snapshot's.
            uncounted = order[at].lines == Lines::counted;
        }
        switch (order[at].lines) {
        case Lines::one:
            ++at;
            devices_left = counted;
            // An enumeration of no devices: no device line follows it.
            if (at < std::size(order) && order[at].lines == Lines::counted && devices_left == 0) {
                ++at;
            }
            break;
        case Lines::counted:
            if (!uncounted && --devices_left <= 0) {
                ++at;
            }
            break;
        case Lines::any:
            break;
        }
    }

    // Whether a place may be left with no more lines.
    bool may_pass(std::size_t place) const
    {
        return order[place].lines == Lines::any ||
               (order[place].lines == Lines::counted && place == at && devices_left <= 0);
    }

    // What may come next, as "an event line or the "end" assignments line".
    std::string expected() const
    {
        std::string text = order[at].described;
        for (std::size_t place = at; may_pass(place) && place + 1 < std::size(order); ++place) {
            text += std::string(" or ") + order[place + 1].described;
        }
        return text;
    }

    std::int32_t header(Members &members)
    {
        members.constant("schema", INPUT_REPORT_SCHEMA);
        members.signed_number("sdl_major");
        const std::uint32_t duration_ms = members.unsigned_number("duration_ms");
        const std::string config_path = members.text("config_path");
        const std::string keybinds_path = members.text("keybinds_path");
        members.done();
        if (duration_ms < INPUT_REPORT_MIN_WINDOW_MS || duration_ms > INPUT_REPORT_MAX_WINDOW_MS) {
            throw Problem{"a window of " + std::to_string(duration_ms) + " ms, outside " +
                          std::to_string(INPUT_REPORT_MIN_WINDOW_MS) + " to " +
                          std::to_string(INPUT_REPORT_MAX_WINDOW_MS)};
        }
        report.duration_ms = duration_ms;
        report.config_path = config_path;
        report.keybinds_path = keybinds_path;
        return 0;
    }

    // A row of `order` takes a member, so this one is not static.
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    std::int32_t start_enumeration(Members &members)
    {
        start_count = raw_count(members);
        report.start_snapshot = start_count == 0;
        return *start_count;
    }

    std::int32_t end_enumeration(Members &members)
    {
        end_count = raw_count(members);
        return *end_count;
    }

    std::int32_t start_device(Members &members)
    {
        device_line(members, report.start_devices, start_listed);
        report.start_snapshot =
            start_count && report.start_devices.size() == static_cast<std::size_t>(*start_count);
        return 0;
    }

    std::int32_t end_device(Members &members)
    {
        const Device &read = device_line(members, report.end_devices, end_listed);
        const auto unlisted = unlisted_events.find(read.instance);
        if (unlisted == unlisted_events.end()) {
            return 0;
        }
        // A device that came during the recording: its events are checked
        // now that its counts are known.
        for (const std::size_t i : unlisted->second) {
            try {
                check_index(report.events[i], read);
            } catch (const Problem &problem) {
                throw Problem{"an event for " + problem.what, LineTaken::into_report,
                              event_lines[i]};
            }
        }
        return 0;
    }

    static const Device &device_line(Members &members, std::vector<Device> &snapshot,
                                     Listed &listed)
    {
        Device read = device(members);
        if (!listed.emplace(read.instance, snapshot.size()).second) {
            throw Problem{"instance " + std::to_string(read.instance) +
                          " is listed twice in one snapshot"};
        }
        snapshot.push_back(std::move(read));
        return snapshot.back();
    }

    std::int32_t begin_assignments(Members &members)
    {
        report.begin = assignments(members, "begin");
        return 0;
    }

    std::int32_t event_line(Members &members)
    {
        if (report.events.size() == INPUT_REPORT_MAX_EVENTS) {
            throw Problem{"more than " + std::to_string(INPUT_REPORT_MAX_EVENTS) + " event lines"};
        }
        const Event read = event(members, report.duration_ms);
        if (!report.events.empty() && read.elapsed_ms < report.events.back().elapsed_ms) {
            throw Problem{"an event at " + std::to_string(read.elapsed_ms) + " ms after one at " +
                          std::to_string(report.events.back().elapsed_ms) + " ms"};
        }
        const auto listed = start_listed.find(read.instance);
        if (listed != start_listed.end()) {
            check_index(read, report.start_devices[listed->second]);
        } else {
            unlisted_events[read.instance].push_back(report.events.size());
        }
        report.events.push_back(read);
        event_lines.push_back(line_number);
        return 0;
    }

    std::int32_t end_assignments(Members &members)
    {
        report.end = assignments(members, "end");
        return 0;
    }

    std::int32_t complete(Members &members)
    {
        report.elapsed_ms = members.unsigned_number("elapsed_ms");
        const std::uint32_t events = members.unsigned_number("events");
        const std::uint32_t dropped = members.unsigned_number("dropped");
        members.done();
        report.complete = true;
        report.end_snapshot =
            end_count && report.end_devices.size() == static_cast<std::size_t>(*end_count);
        if (events != report.events.size()) {
            throw Problem{"the complete line counts " + std::to_string(events) +
                              " events, the report holds " + std::to_string(report.events.size()),
                          LineTaken::into_report};
        }
        // The recorder drops events only once it holds as many as it keeps.
        if (dropped > 0 && events != INPUT_REPORT_MAX_EVENTS) {
            throw Problem{std::to_string(dropped) + " events dropped with " +
                              std::to_string(events) + " kept, below the limit of " +
                              std::to_string(INPUT_REPORT_MAX_EVENTS),
                          LineTaken::into_report};
        }
        report.dropped = dropped;
        // The recorder reads the finish's time after every event's, and
        // writes a later finish as the latest the slack allows: another time
        // is one the recorder's clock could not give.
        if (!report.events.empty() && report.elapsed_ms < report.events.back().elapsed_ms) {
            throw Problem{"the recording finished at " + std::to_string(report.elapsed_ms) +
                              " ms, before its event at " +
                              std::to_string(report.events.back().elapsed_ms) + " ms",
                          LineTaken::into_report};
        }
        if (report.duration_ms > 0 && report.elapsed_ms > report.duration_ms &&
            report.elapsed_ms - report.duration_ms > INPUT_REPORT_FINISH_SLACK_MS) {
            throw Problem{"the recording finished at " + std::to_string(report.elapsed_ms) +
                              " ms, more than " + std::to_string(INPUT_REPORT_FINISH_SLACK_MS) +
                              " ms past its " + std::to_string(report.duration_ms) + " ms window",
                          LineTaken::into_report};
        }
        return 0;
    }

    // Where the driver is in the order; no handler moves it.
    std::size_t at = 0;                   // the place in `order` the next line belongs to
    std::int32_t devices_left = 0;        // device lines the last enumeration line announced
    bool uncounted = false;               // device lines read with no count to end them
    std::vector<std::size_t> event_lines; // the line of each event read
    std::size_t line_number = 0;
    // The devices each enumeration line counts, once it is read.
    std::optional<std::int32_t> start_count;
    std::optional<std::int32_t> end_count;
    bool lost_among_events = false;
    // Look-ups by instance, so that the time to read a line does not grow
    // with the number of devices.
    Listed start_listed;
    Listed end_listed;
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> unlisted_events;

    // The lines of a report in the order the recorder writes them.
    static constexpr Place order[] = {
        {"header", "a header line", Lines::one, &Reader::header},
        {"enumeration", "an enumeration line", Lines::one, &Reader::start_enumeration},
        {"device", "a device line", Lines::counted, &Reader::start_device},
        {"assignments", "the \"begin\" assignments line", Lines::one, &Reader::begin_assignments},
        {"event", "an event line", Lines::any, &Reader::event_line},
        {"assignments", "the \"end\" assignments line", Lines::one, &Reader::end_assignments},
        {"enumeration", "an enumeration line", Lines::one, &Reader::end_enumeration},
        {"device", "a device line", Lines::counted, &Reader::end_device},
        {"complete", "the complete line", Lines::one, &Reader::complete},
    };
    static constexpr std::size_t events_place = 4;
    static_assert(std::string_view(order[events_place].kind) == "event");
};

// The reader and the judge of one report: the judge hands the reader each
// line.
struct ReportLines {
    Reader reader;
    LineJudge judge{
        [this](const std::string &bytes, std::size_t number) { reader.line(bytes, number); },
        [this] { return reader.finished(); }, [this] { reader.line_lost(); }};

    ReportLines() = default;
    ReportLines(const ReportLines &) = delete;
    ReportLines &operator=(const ReportLines &) = delete;

    Reading finish()
    {
        Reading reading = judge.finish();
        reading.report = std::move(reader.report);
        return reading;
    }
};

} // namespace

Reading read_report(std::istream &in)
{
    ReportLines lines;
    lines.judge.take_all([&in](char *buffer, std::size_t size) {
        in.read(buffer, static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(in.gcount());
    });
    if (in.bad()) {
        Reading reading;
        reading.problem = "a read error";
        return reading;
    }
    return lines.finish();
}

Reading read_report_file(const char *path)
{
    Reading unreadable;
    std::FILE *file = fopen_utf8(path, "rb");
    if (!file) {
        unreadable.problem = open_problem(errno);
        return unreadable;
    }
    ReportLines lines;
    lines.judge.take_all(
        [file](char *buffer, std::size_t size) { return std::fread(buffer, 1, size, file); });
    const bool failed = std::ferror(file);
    const int error = errno;
    std::fclose(file);
    if (failed) {
        unreadable.problem = std::generic_category().message(error);
        return unreadable;
    }
    return lines.finish();
}

} // namespace input_report

#include "report_reader.h"
#include "report_format.h"
#include "utf8_path.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>

namespace input_report {
namespace {

using json = nlohmann::ordered_json;

constexpr const char *schema = INPUT_REPORT_SCHEMA;
constexpr std::size_t max_events = INPUT_REPORT_MAX_EVENTS;

// A line that is not as the recorder writes it.
struct Problem {
    std::string what;
};

// The length of the UTF-8 sequence at bytes[at], or 0 when there is none.
std::size_t sequence_length(const std::string &bytes, std::size_t at)
{
    const auto byte = [&](std::size_t k) {
        return at + k < bytes.size() ? static_cast<unsigned char>(bytes[at + k]) : 0U;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned low = 0x80; // the second byte's range, narrower after some leads
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// The recorder copies bytes from 0x80 up as they come, so a text may not be
// UTF-8; each byte that does not belong to a UTF-8 sequence becomes U+FFFD,
// which lets the JSON parser read the line.
std::string as_utf8(const std::string &bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequence_length(bytes, at);
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            ++at;
        } else {
            text.append(bytes, at, length);
            at += length;
        }
    }
    return text;
}

// Reads an object's members in the order the format lists them.
class Members {
  public:
    // `what` names the object in the problem when it is not one.
    Members(const json &object, const char *what) : at(object.begin()), end(object.end())
    {
        if (!object.is_object()) {
            throw Problem{std::string(what) + " is not an object"};
        }
    }

    std::uint32_t unsigned_number(const char *key)
    {
        const json &value = next(key);
        if (!value.is_number_unsigned() ||
            value.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            throw Problem{std::string("\"") + key + "\" is not an unsigned 32-bit number"};
        }
        return value.get<std::uint32_t>();
    }

    std::int32_t signed_number(const char *key) { return signed_value(next(key), key); }

    std::string text(const char *key)
    {
        const json &value = next(key);
        if (!value.is_string()) {
            throw Problem{std::string("\"") + key + "\" is not a text"};
        }
        return value.get<std::string>();
    }

    bool word(const char *key)
    {
        const json &value = next(key);
        if (!value.is_boolean()) {
            throw Problem{std::string("\"") + key + "\" is not true or false"};
        }
        return value.get<bool>();
    }

    void constant(const char *key, const char *expected)
    {
        if (text(key) != expected) {
            throw Problem{std::string("\"") + key + "\" is not \"" + expected + "\""};
        }
    }

    std::vector<int> numbers(const char *key, std::size_t count, int low, int high)
    {
        const json &value = next(key);
        if (!value.is_array() || value.size() != count) {
            throw Problem{std::string("\"") + key + "\" is not an array of " +
                          std::to_string(count) + " numbers"};
        }
        std::vector<int> numbers;
        for (const json &element : value) {
            const std::int32_t number = signed_value(element, key);
            if (number < low || number > high) {
                throw Problem{std::string("\"") + key + "\" holds " + std::to_string(number) +
                              ", outside " + std::to_string(low) + " to " + std::to_string(high)};
            }
            numbers.push_back(number);
        }
        return numbers;
    }

    const json &array(const char *key)
    {
        const json &value = next(key);
        if (!value.is_array()) {
            throw Problem{std::string("\"") + key + "\" is not an array"};
        }
        return value;
    }

    void done()
    {
        if (at != end) {
            throw Problem{"unexpected member \"" + at.key() + "\""};
        }
    }

  private:
    const json &next(const char *key)
    {
        if (at == end) {
            throw Problem{std::string("member \"") + key + "\" is missing"};
        }
        if (at.key() != key) {
            throw Problem{"member \"" + at.key() + "\" where \"" + key + "\" belongs"};
        }
        return (at++).value();
    }

    static std::int32_t signed_value(const json &value, const char *key)
    {
        if (!value.is_number_integer() ||
            (value.is_number_unsigned() &&
             value.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()) ||
            (!value.is_number_unsigned() &&
             value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min())) {
            throw Problem{std::string("\"") + key + "\" is not a signed 32-bit number"};
        }
        return value.get<std::int32_t>();
    }

    json::const_iterator at;
    json::const_iterator end;
};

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
    device.axes = members.signed_number("axes");
    device.buttons = members.signed_number("buttons");
    device.hats = members.signed_number("hats");
    const auto count = [](int number) { return static_cast<std::size_t>(number < 0 ? 0 : number); };
    device.axis_values = members.numbers("axis_values", count(device.axes), -32768, 32767);
    device.button_values = members.numbers("button_values", count(device.buttons), 0, 1);
    device.hat_values = members.numbers("hat_values", count(device.hats), 0, 255);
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
    const std::size_t expected = assignments.model_available ? 8 : 0;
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
        if (bindings.size() != 24) {
            throw Problem{"player " + std::to_string(player.player) + " has " +
                          std::to_string(bindings.size()) + " bindings, not 24"};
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
    int low = 0;
    int high = 1;
    if (control == "axis") {
        event.control = Control::axis;
        low = -32768;
        high = 32767;
    } else if (control == "hat") {
        event.control = Control::hat;
        high = 255;
    } else if (control == "button") {
        event.control = Control::button;
    } else {
        throw Problem{"unknown control \"" + control + "\""};
    }
    if (event.value < low || event.value > high) {
        throw Problem{control + " value " + std::to_string(event.value) + " is out of range"};
    }
    if (event.index > 255) {
        throw Problem{"index " + std::to_string(event.index) + " is above 255"};
    }
    if (event.elapsed_ms >= duration_ms) {
        throw Problem{"event at " + std::to_string(event.elapsed_ms) + " ms is outside the " +
                      std::to_string(duration_ms) + " ms window"};
    }
    return event;
}

// The lines of a report, in the order the recorder writes them.
enum class Expect {
    header,
    start_enumeration,
    start_device,
    begin,
    event_or_end,
    end_enumeration,
    end_device,
    complete,
    nothing,
};

const char *expected_kind(Expect expect)
{
    switch (expect) {
    case Expect::header:
        return "a header line";
    case Expect::start_enumeration:
    case Expect::end_enumeration:
        return "an enumeration line";
    case Expect::start_device:
    case Expect::end_device:
        return "a device line";
    case Expect::begin:
        return "the \"begin\" assignments line";
    case Expect::event_or_end:
        return "an event line or the \"end\" assignments line";
    case Expect::complete:
        return "the complete line";
    case Expect::nothing:
        break;
    }
    return "nothing";
}

std::string with_article(const std::string &kind)
{
    const bool vowel = kind[0] == 'a' || kind[0] == 'e';
    return (vowel ? "an " : "a ") + kind + " line";
}

class Reader {
  public:
    // Takes one line, without its line feed.
    void line(const std::string &bytes)
    {
        const json parsed = json::parse(as_utf8(bytes), nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            throw Problem{"not a JSON object"};
        }
        Members members(parsed, "the line");
        const std::string kind = members.text("kind");
        const bool known = kind == "header" || kind == "enumeration" || kind == "device" ||
                           kind == "assignments" || kind == "event" || kind == "complete";
        if (!known) {
            throw Problem{"unknown kind \"" + kind + "\""};
        }
        if (expect == Expect::nothing) {
            throw Problem{"a line after the complete line"};
        }
        if (kind == "header" && expect == Expect::header) {
            members.constant("schema", schema);
            members.signed_number("sdl_major");
            report.duration_ms = members.unsigned_number("duration_ms");
            report.config_path = members.text("config_path");
            report.keybinds_path = members.text("keybinds_path");
            members.done();
            expect = Expect::start_enumeration;
        } else if (kind == "enumeration" && expect == Expect::start_enumeration) {
            devices_left = raw_count(members);
            expect = devices_left ? Expect::start_device : Expect::begin;
        } else if (kind == "device" && expect == Expect::start_device) {
            report.start_devices.push_back(device(members));
            expect = --devices_left ? Expect::start_device : Expect::begin;
        } else if (kind == "assignments" && expect == Expect::begin) {
            report.begin = assignments(members, "begin");
            expect = Expect::event_or_end;
        } else if (kind == "event" && expect == Expect::event_or_end) {
            if (report.events.size() == max_events) {
                throw Problem{"more than " + std::to_string(max_events) + " event lines"};
            }
            report.events.push_back(event(members, report.duration_ms));
        } else if (kind == "assignments" && expect == Expect::event_or_end) {
            report.end = assignments(members, "end");
            expect = Expect::end_enumeration;
        } else if (kind == "enumeration" && expect == Expect::end_enumeration) {
            devices_left = raw_count(members);
            report.end_snapshot = true;
            expect = devices_left ? Expect::end_device : Expect::complete;
        } else if (kind == "device" && expect == Expect::end_device) {
            report.end_devices.push_back(device(members));
            expect = --devices_left ? Expect::end_device : Expect::complete;
        } else if (kind == "complete" && expect == Expect::complete) {
            report.elapsed_ms = members.unsigned_number("elapsed_ms");
            const std::uint32_t events = members.unsigned_number("events");
            report.dropped = members.unsigned_number("dropped");
            members.done();
            if (events != report.events.size()) {
                throw Problem{"the complete line counts " + std::to_string(events) +
                              " events, the report holds " + std::to_string(report.events.size())};
            }
            report.complete = true;
            expect = Expect::nothing;
        } else if (expect == Expect::start_device || expect == Expect::end_device) {
            throw Problem{std::to_string(devices_left) +
                          " more device lines belong to the enumeration line, found " +
                          with_article(kind)};
        } else {
            throw Problem{std::string("expected ") + expected_kind(expect) + ", found " +
                          with_article(kind)};
        }
    }

    Report report;

  private:
    Expect expect = Expect::header;
    std::int32_t devices_left = 0;
};

} // namespace

Reading read_report(std::istream &in)
{
    Reading reading;
    Reader reader;
    std::string line;
    std::size_t number = 0;
    bool ended = true; // the last line read ended in a line feed
    const auto finish = [&](Verdict verdict, std::size_t at, std::string problem) {
        reading.verdict = verdict;
        reading.line = at;
        reading.problem = std::move(problem);
        reading.report = std::move(reader.report);
        return std::move(reading);
    };

    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const std::string_view chunk(buffer, static_cast<std::size_t>(in.gcount()));
        for (std::size_t start = 0; start < chunk.size();) {
            const std::size_t feed = chunk.find('\n', start);
            const std::size_t stop = feed == std::string_view::npos ? chunk.size() : feed;
            if (line.empty() && ended) {
                ++number;
            }
            line.append(chunk.substr(start, stop - start));
            ended = feed != std::string_view::npos;
            start = stop + 1;
            if (line.size() > max_line_bytes) {
                return finish(Verdict::invalid, number,
                              "line longer than " + std::to_string(max_line_bytes) + " bytes");
            }
            if (line.find('\0') != std::string::npos) {
                return finish(Verdict::invalid, number, "binary data (a zero byte)");
            }
            if (!ended) {
                continue;
            }
            try {
                reader.line(line);
            } catch (const Problem &problem) {
                return finish(Verdict::invalid, number, problem.what);
            }
            line.clear();
        }
    }
    if (number == 0) {
        return finish(Verdict::invalid, 0, "empty file");
    }
    if (!ended) {
        return finish(Verdict::unfinished, number, "the last line is cut off");
    }
    if (!reader.report.complete) {
        return finish(Verdict::unfinished, 0, "no complete line: the recording was not finished");
    }
    return finish(Verdict::valid, 0, "");
}

Reading read_report_file(const char *path)
{
    const std::optional<std::filesystem::path> named = path_from_utf8(path);
    std::ifstream in;
    if (named) {
        in.open(*named, std::ios::binary);
    }
    if (!in.is_open()) {
        Reading reading;
        reading.problem = std::string("cannot open ") + path;
        return reading;
    }
    return read_report(in);
}

} // namespace input_report

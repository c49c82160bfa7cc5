#include "line_members.h"

#include <unordered_set>

namespace input_report::lines {
namespace {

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

} // namespace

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

json parse_object(const std::string &bytes)
{
    // The members seen so far in each object being parsed, innermost last.
    std::vector<std::unordered_set<std::string>> open;
    std::string twice;
    const json::parser_callback_t check = [&open, &twice](int, json::parse_event_t event,
                                                          json &parsed) {
        if (event == json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == json::parse_event_t::object_end) {
            open.pop_back();
        } else if (event == json::parse_event_t::key &&
                   !open.back().insert(parsed.get<std::string>()).second && twice.empty()) {
            twice = parsed.get<std::string>();
        }
        return true;
    };
    json parsed = json::parse(as_utf8(bytes), check, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        throw Problem{"not a JSON object"};
    }
    if (!twice.empty()) {
        throw Problem{"member \"" + twice + "\" appears twice"};
    }
    return parsed;
}

} // namespace input_report::lines

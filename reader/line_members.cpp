#include "line_members.h"
#include "utf8_text.h"

#include <unordered_set>

namespace input_report::lines {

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
    // The recorder copies bytes from 0x80 up as they come, so a text may not
    // be UTF-8; with U+FFFD for each stray byte the JSON parser reads it.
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

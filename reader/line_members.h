// Reading one line of a report: its members, in the order the format
// lists them, and the problem when they are not as the recorder writes them.
// Private to the reader.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace input_report::lines {

using json = nlohmann::ordered_json;

// What became of a line with a problem.
enum class LineTaken {
    skipped,     // left out of the report
    into_report, // read into the report all the same
};

// A line that is not as the recorder writes it.
struct Problem {
    std::string what;
    LineTaken taken = LineTaken::skipped;
    std::size_t line = 0; // the line the problem is on, when not this one
};

// The JSON object on a line. Throws when the line is not one, or when an
// object in it has a member twice: the parser would keep the last, and the
// recorder never writes one twice.
json parse_object(const std::string &bytes);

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

} // namespace input_report::lines

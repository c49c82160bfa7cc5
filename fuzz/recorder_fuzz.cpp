// Any bytes as a device name, a launcher's texts and a recorded path: every
// report line stays one line of JSON, and a text that is valid UTF-8 reads
// back as the bytes it was.

#include "launcher_input_report.h"

#include <SDL3/SDL.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using json = nlohmann::ordered_json;

[[noreturn]] void fail(const char *what, const std::string &line)
{
    std::fprintf(stderr, "%s:\n%s\n", what, line.c_str());
    std::abort();
}

// Dumping a string makes the JSON library check its encoding: in its default strict mode it throws
// type_error for bytes that are not UTF-8.
bool valid_utf8(const std::string &text)
{
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::type_error &) {
        return false;
    }
}

// Bytes from 0x80 up stand for themselves in a JSON string; as 'x' the line
// must still parse, whatever the text was.
json parse_ascii(std::string line)
{
    for (char &byte : line) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            byte = 'x';
        }
    }
    // Exceptions are off, so a line that does not parse comes back as a discarded value for the
    // caller to test.
    return json::parse(line, nullptr, false);
}

// An expected text that is not UTF-8 is left uncompared; a missing key throws from at() and ends
// the run.
void check_text(const json &line, const char *key, const std::string &expected)
{
    if (valid_utf8(expected) && line.at(key) != expected) {
        fail(key, line.dump());
    }
}

// The process id keeps fuzzers running side by side from overwriting each other's report.
const std::string report_path =
    (std::filesystem::temp_directory_path() / ("recorder-fuzz-" + std::to_string(getpid())))
        .string();

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    // Ends at the first zero byte, as a C string would: "ab\0cd" gives "ab". Without one, find
    // returns npos and the whole input is kept.
    const std::string text = bytes.substr(0, bytes.find('\0'));

    static launcher_input_model model;
    // The model is static, so clearing it keeps one input's texts out of the next run.
    std::memset(&model, 0, sizeof model);
    std::snprintf(model.name[0], sizeof model.name[0], "%s", text.c_str());
    // A buffer filled to its end, with no terminator.
    std::memcpy(model.keyboard[0][0], bytes.data(), std::min(size, sizeof model.keyboard[0][0]));
    // An input of 3 bytes leaves the rest as 'k', so the padding adds no terminator; a zero byte
    // in the input itself still ends the text early.
    if (size < sizeof model.keyboard[0][0]) {
        std::memset(model.keyboard[0][0] + size, 'k', sizeof model.keyboard[0][0] - size);
    }

    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = 2;
    desc.nbuttons = 2;
    desc.name = text.c_str();
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    // Asked back from SDL, so that the device line is held to the name SDL reports and not to the
    // raw input.
    const char *sdl_name = SDL_GetJoystickNameForID(id);
    const std::string device_name = sdl_name ? sdl_name : "";

    if (!launcher_input_report_start(report_path.c_str(), &model, text.c_str(), text.c_str(),
                                     100)) {
        std::abort();
    }
    launcher_input_report_stop(&model);
    SDL_DetachVirtualJoystick(id);

    std::ifstream in(report_path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string report = whole.str();
    // With a final line feed certain, the find in the loop below cannot return npos.
    if (report.empty() || report.back() != '\n') {
        fail("report does not end in a line feed", report);
    }
    size_t lines = 0;
    for (size_t start = 0; start < report.size(); ++lines) {
        const size_t end = report.find('\n', start);
        const std::string line = report.substr(start, end - start);
        start = end + 1;
        for (char byte : line) {
            if (static_cast<unsigned char>(byte) < 0x20) {
                fail("control byte in a line", line);
            }
        }
        const json parsed = json::parse(line, nullptr, false);
        if (parsed.is_discarded()) {
            // Text that is not UTF-8, copied as it came.
            const json ascii = parse_ascii(line);
            if (ascii.is_discarded() || !ascii.is_object()) {
                fail("line is not a JSON object", line);
            }
            // Such a line's texts are not compared, but the loop's ++lines still counts it.
            continue;
        }
        if (!parsed.is_object()) {
            fail("line is not a JSON object", line);
        }
        const std::string kind = parsed["kind"];
        if (kind == "header") {
            check_text(parsed, "config_path", text);
            check_text(parsed, "keybinds_path", text);
        } else if (kind == "device") {
            check_text(parsed, "name", device_name);
        } else if (kind == "assignments") {
            // Compared with the model's copy, which snprintf may have cut short, even inside a
            // UTF-8 sequence; check_text then skips it.
            check_text(parsed.at("players").at(0), "name", model.name[0]);
            // The slot may hold no terminator, so strnlen stops at the field's end.
            check_text(parsed.at("players").at(0).at("bindings").at(0), "keyboard",
                       std::string(model.keyboard[0][0],
                                   strnlen(model.keyboard[0][0], sizeof model.keyboard[0][0])));
        }
    }
    // The count must not depend on the input: a raw line feed let through from a text would change
    // it.
    if (lines != 8) {
        fail("expected 8 lines", report);
    }
    return 0;
}

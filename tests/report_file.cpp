/*
 * Turns a report on disk back into values that tests can compare, and sets up the SDL state they
 * record in. Reading goes in layers: bytes, then lines, then JSON objects, from which snapshots
 * and events_of select by kind. The line and JSON checks are non-fatal, so lines that fail them
 * are still returned. The fixture keeps its directory and the attached joystick IDs for TearDown
 * to clean up.
 */
#include "report_file.h"
#include "xinput_pin.h"

#include <fstream>
#include <random>
#include <sstream>

std::string read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> read_lines(const std::filesystem::path &path)
{
    const std::string bytes = read_file(path);
    EXPECT_FALSE(bytes.empty()) << path;
    // back() is undefined on an empty string, so the empty case, failed just above, is let through
    // here.
    EXPECT_TRUE(bytes.empty() || bytes.back() == '\n') << "last line unterminated in " << path;
    EXPECT_EQ(bytes.find('\r'), std::string::npos) << "carriage return in " << path;
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    // A final line feed adds no empty entry: "a\nb\n" gives two lines.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<json> read_report(const std::filesystem::path &path)
{
    std::vector<json> report;
    for (const std::string &line : read_lines(path)) {
        // With exceptions off, a bad line becomes a discarded value, which is reported with its
        // text and still takes its place in the result.
        json parsed = json::parse(line, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
        EXPECT_TRUE(parsed.is_object() && parsed.begin().key() == "kind") << line;
        report.push_back(std::move(parsed));
    }
    return report;
}

std::vector<std::string> keys(const json &object)
{
    std::vector<std::string> names;
    for (const auto &member : object.items()) {
        names.push_back(member.key());
    }
    return names;
}

std::vector<json> of_kind(const std::vector<json> &report, const std::string &kind)
{
    std::vector<json> lines;
    for (const json &line : report) {
        // Indexing a const object cannot add a missing member, so each line passed in must have a
        // "kind".
        if (line["kind"] == kind) {
            lines.push_back(line);
        }
    }
    return lines;
}

Snapshots snapshots(const std::vector<json> &report)
{
    Snapshots found;
    std::vector<json> *current = nullptr;
    for (const json &line : report) {
        if (line["kind"] == "enumeration") {
            // The first enumeration opens the start snapshot and any later one the end, so a third
            // would add its devices to the end and fail the count of two below.
            current = current ? &found.end : &found.start;
            EXPECT_GE(line["raw_count"].get<int>(), 0);
        } else if (line["kind"] == "device") {
            EXPECT_NE(current, nullptr);
            current->push_back(line);
        }
    }
    const std::vector<json> counts = of_kind(report, "enumeration");
    EXPECT_EQ(counts.size(), 2u);
    if (counts.size() == 2) {
        EXPECT_EQ(counts[0]["raw_count"], found.start.size());
        EXPECT_EQ(counts[1]["raw_count"], found.end.size());
    }
    return found;
}

std::ostream &operator<<(std::ostream &out, const Event &event)
{
    return out << event.control << " " << event.instance << "/" << event.index << "="
               << event.value;
}

std::vector<Event> events_of(const std::vector<json> &report)
{
    std::vector<Event> events;
    for (const json &line : of_kind(report, "event")) {
        events.push_back({line["control"], line["instance"], line["index"], line["value"]});
    }
    return events;
}

void SdlTest::SetUp()
{
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_TRUE(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMEPAD)) << SDL_GetError();
    keep_xinput_loaded();
    // A directory of the test's own; create_directory says when the name
    // is taken already.
    std::random_device random;
    do {
        dir = std::filesystem::temp_directory_path() / ("recorder-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir));
}

std::string SdlTest::report_path(const std::string &name) const
{
    // Going through char8_t makes path read the bytes as UTF-8 instead of the platform's narrow
    // encoding, which on Windows is a code page.
    const std::u8string utf8 = (dir / std::u8string(name.begin(), name.end())).u8string();
    return {utf8.begin(), utf8.end()};
}

void SdlTest::TearDown()
{
    // Recording stops while the joysticks and SDL still exist; the directory goes last, once
    // nothing records into it.
    launcher_input_report_stop(nullptr);
    for (SDL_JoystickID id : attached) {
        SDL_DetachVirtualJoystick(id);
    }
    SDL_Quit();
    std::filesystem::remove_all(dir);
}

SDL_JoystickID SdlTest::attach(const Device &device)
{
    SDL_VirtualJoystickDesc desc;
    // Zeroes the description and stores its size as the version SDL checks, so callbacks not set
    // below stay null.
    SDL_INIT_INTERFACE(&desc);
    desc.type = device.type;
    desc.naxes = device.axes;
    desc.nbuttons = device.buttons;
    desc.nhats = device.hats;
    desc.vendor_id = device.vendor;
    desc.product_id = device.product;
    desc.name = device.name;
    desc.Update = device.update;
    desc.userdata = device.userdata;
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    EXPECT_NE(id, 0u) << SDL_GetError();
    attached.push_back(id);
    return id;
}

void SdlTest::press(SDL_Joystick *joystick, int button, bool down)
{
    SDL_SetJoystickVirtualButton(joystick, button, down);
    // A virtual button's new state takes effect only at SDL's next update.
    SDL_UpdateJoysticks();
}

SDL_Event joystick_event(Uint32 type, SDL_JoystickID which, Uint8 index, int value)
{
    SDL_Event event{};
    event.type = type;
    switch (type) {
    case SDL_EVENT_JOYSTICK_AXIS_MOTION:
        event.jaxis.which = which;
        event.jaxis.axis = index;
        event.jaxis.value = static_cast<Sint16>(value);
        break;
    case SDL_EVENT_JOYSTICK_HAT_MOTION:
        event.jhat.which = which;
        event.jhat.hat = index;
        event.jhat.value = static_cast<Uint8>(value);
        break;
    // Every other type is filled in as a button event, where any nonzero value means down.
    default:
        event.jbutton.which = which;
        event.jbutton.button = index;
        event.jbutton.down = value != 0;
        break;
    }
    return event;
}

void push(Uint32 type, SDL_JoystickID which, Uint8 index, int value)
{
    SDL_Event event = joystick_event(type, which, index, value);
    EXPECT_TRUE(SDL_PushEvent(&event)) << SDL_GetError();
}

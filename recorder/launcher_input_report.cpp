// The recorder: one report at a time, streamed line by line into its file.
// Snapshots and the closing line are written by the caller's thread; event
// lines by SDL's event watch, on whichever thread queues the event.

#define LAUNCHER_INPUT_REPORT_BUILDING
#include "launcher_input_report.h"
#include "report_format.h"
#include "utf8_file.h"

#include <SDL3/SDL.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Module state. `report` is null while idle. While the watch is registered,
// `report` changes only under `report_mutex`; the counters always do, which
// clang's -Wthread-safety checks.
FILE *report;
SDL_Mutex *report_mutex;                         // created by the first start, kept for the process
Uint32 started;                                  // low 32 bits of SDL_GetTicks() at start
Uint32 duration;                                 // the clamped window, in milliseconds
Uint32 event_count SDL_GUARDED_BY(report_mutex); // event lines written
Uint32 dropped SDL_GUARDED_BY(report_mutex);     // in-window events refused past the limit
SDL_Joystick *raw_open[INPUT_REPORT_MAX_HELD_JOYSTICKS]; // opened by the start snapshot
int raw_open_count;
bool written_in_full;                              // the last finished report had no write failure
Uint32 last_tick_ms;                               // elapsed time at the caller's latest tick
Uint32 last_event_ms SDL_GUARDED_BY(report_mutex); // of the latest event line
bool sdl_lost;                                     // SDL was shut down while the report was open

// Milliseconds since start; unsigned arithmetic survives a wrap of the
// 32-bit tick count.
Uint32 elapsed()
{
    return static_cast<Uint32>(SDL_GetTicks()) - started;
}

// SDL shut down during a recording (SDL_Quit(), perhaps followed by a new
// SDL_Init()) takes the recorder's clock and joysticks with it: the tick
// count starts again from 0, the held handles are freed and the watch is
// gone. SDL_Quit() destroys SDL's global properties last, so a property the
// start sets there tells of it through its cleanup.
constexpr const char *recording_property = "input_report.recording";

void SDLCALL lose_sdl(void * /*userdata*/, void * /*value*/)
{
    // Also called when the finish clears the property, with no report open.
    sdl_lost = report != nullptr;
}

// The complete line's time. Once SDL is gone its clock cannot be read, so
// the recording lasted, as far as the recorder knows, until the latest tick
// or event it saw. A finish far past the window (a loop that stalled, or
// never ticked) is written as the latest the format allows.
Uint32 finish_time(bool lost) SDL_REQUIRES(report_mutex)
{
    if (lost) {
        return SDL_max(last_tick_ms, last_event_ms);
    }
    return SDL_min(elapsed(), duration + INPUT_REPORT_FINISH_SLACK_MS);
}

// Writers. A write failure is sticky in the stream's error flag, which the
// finish reads; the writers themselves go on regardless.

// Every write to the report is made under report_mutex, or before the watch
// is registered: the stream's own lock would only add to the event path.
#if defined(__GLIBC__)
#define write_bytes fwrite_unlocked
#elif defined(_MSC_VER)
#define write_bytes _fwrite_nolock
#else
#define write_bytes std::fwrite
#endif

void put(FILE *file, std::string_view text)
{
    write_bytes(text.data(), 1, text.size(), file);
}

template <typename Number> void put_number(FILE *file, Number value)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    write_bytes(digits, 1, static_cast<size_t>(end - digits), file);
}

void put_word(FILE *file, bool value)
{
    put(file, value ? "true" : "false");
}

// Writes `text` as a JSON string, reading at most `limit` bytes of it.
// Quotation marks and backslashes are escaped, other bytes below 0x20 become
// \u00XX, and every byte from 0x7F up is copied as it is. Runs of bytes that
// need no escape go out in one write.
void quoted(FILE *file, const char *text, size_t limit = SIZE_MAX)
{
    put(file, "\"");
    if (text) {
        const char *run = text;
        const char *end = text;
        for (; static_cast<size_t>(end - text) < limit && *end; ++end) {
            const auto byte = static_cast<unsigned char>(*end);
            if (byte >= 0x20 && byte != '"' && byte != '\\') {
                continue;
            }
            write_bytes(run, 1, static_cast<size_t>(end - run), file);
            run = end + 1;
            if (byte < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
                write_bytes(escape, 1, sizeof escape, file);
            } else {
                const char escape[] = {'\\', static_cast<char>(byte)};
                write_bytes(escape, 1, sizeof escape, file);
            }
        }
        write_bytes(run, 1, static_cast<size_t>(end - run), file);
    }
    put(file, "\"");
}

// A number array: `[`, value_at(0) to value_at(count - 1) joined by `,`, `]`.
template <typename ValueAt> void put_array(FILE *file, int count, ValueAt value_at)
{
    put(file, "[");
    for (int i = 0; i < count; ++i) {
        if (i) {
            put(file, ",");
        }
        put_number(file, value_at(i));
    }
    put(file, "]");
}

// A listed joystick as a snapshot takes it: its identity as SDL lists it,
// read by id, then its handle (null when it cannot be opened). The name is
// SDL's and lasts until SDL quits; the mapping is SDL-allocated, freed after
// its line.
struct Seen {
    const char *name;
    char guid[40];
    Uint16 vendor;
    Uint16 product;
    bool mapped;
    char *mapping;
    SDL_Joystick *joystick;
};

Seen see(SDL_JoystickID id)
{
    Seen seen;
    seen.name = SDL_GetJoystickNameForID(id);
    SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), seen.guid, sizeof seen.guid);
    seen.mapped = SDL_IsGamepad(id);
    seen.mapping = seen.mapped ? SDL_GetGamepadMappingForID(id) : nullptr;
    seen.vendor = SDL_GetJoystickVendorForID(id);
    seen.product = SDL_GetJoystickProductForID(id);
    seen.joystick = SDL_OpenJoystick(id);
    return seen;
}

// A pad on one of SDL's HIDAPI drivers has no state at its open: SDL takes
// it from the pad's next input report (a pad sends one every 4 to 16 ms),
// read in an update after the open; SDL drops the reports it read before,
// while the pad was closed. Until then every value reads 0 (SDL 3.2) or its
// rest (SDL 3.4: sticks 0, triggers -32768), no button is down and the hats
// are centred. So those pads are updated again until each reads otherwise,
// for at most first_report_wait_ms and first_report_updates updates,
// whichever takes longer: a machine too busy to let the pad send in that
// time still gets that many updates. A pad that really reads so costs that
// wait: on SDL 3.2 none after its first report (its triggers rest at
// -32768, not 0); on SDL 3.4 one at rest, as a centred stick reads 0 there
// until it first moves.
constexpr Uint64 first_report_wait_ms = 250;
constexpr int first_report_updates = 25;
constexpr Uint8 hidapi_driver_signature = 'h'; // SDL's driver byte, GUID byte 14

bool awaits_first_report(SDL_Joystick *joystick)
{
    if (!joystick || SDL_GetJoystickGUID(joystick).data[14] != hidapi_driver_signature) {
        return false;
    }
    const int axes = SDL_GetNumJoystickAxes(joystick);
    for (int axis = 0; axis < axes; ++axis) {
        // The gamepad's trigger axes, on a pad with all of a gamepad's axes.
        const bool trigger =
            axes >= SDL_GAMEPAD_AXIS_COUNT &&
            (axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
        const Sint16 value = SDL_GetJoystickAxis(joystick, axis);
        if (value != 0 && !(trigger && value == SDL_JOYSTICK_AXIS_MIN)) {
            return false;
        }
    }
    for (int button = 0, buttons = SDL_GetNumJoystickButtons(joystick); button < buttons;
         ++button) {
        if (SDL_GetJoystickButton(joystick, button)) {
            return false;
        }
    }
    for (int hat = 0, hats = SDL_GetNumJoystickHats(joystick); hat < hats; ++hat) {
        if (SDL_GetJoystickHat(joystick, hat) != SDL_HAT_CENTERED) {
            return false;
        }
    }
    return true;
}

void await_first_reports(const Seen *seen, int count)
{
    const Uint64 give_up = SDL_GetTicks() + first_report_wait_ms;
    auto awaited = [seen, count] {
        for (int i = 0; i < count; ++i) {
            if (awaits_first_report(seen[i].joystick)) {
                return true;
            }
        }
        return false;
    };
    for (int updates = 0; awaited() && (SDL_GetTicks() < give_up || updates < first_report_updates);
         ++updates) {
        SDL_Delay(1);
        SDL_UpdateJoysticks();
    }
}

// An enumeration line: the number of joysticks SDL lists, 0 for its error.
void put_enumeration(int count)
{
    put(report, "{\"kind\":\"enumeration\",\"raw_count\":");
    put_number(report, count < 0 ? 0 : count);
    put(report, "}\n");
}

// One enumeration line, then a device line per joystick SDL lists. With
// `keep_open`, up to INPUT_REPORT_MAX_HELD_JOYSTICKS of the opened handles are kept in
// raw_open (SDL reports events only for open joysticks); every other
// handle is closed right after its line.
//
// The values are read only after SDL has read the devices: a fresh open
// reads state for some drivers only (the HIDAPI ones get theirs from the
// reports read in SDL's update), and a joystick the caller already holds
// shows its latest changes only after the next update. So every joystick is
// identified and opened first and SDL updates them all once, which also
// makes the snapshot one moment for all of them. A joystick unplugged
// during that update is no longer known by its id, but its handle still
// holds values: its identity, read before, keeps the line the device's.
// The events that update queues are the caller's: the watch is not
// registered at the start, and is removed before the finish.
void devices(bool keep_open)
{
    int count = 0;
    SDL_JoystickID *ids = SDL_WasInit(SDL_INIT_JOYSTICK) ? SDL_GetJoysticks(&count) : nullptr;
    put_enumeration(count);
    if (!ids) {
        count = 0;
    }

    // Without room for them (out of memory), each joystick is identified
    // and opened at its line and read as SDL has it then.
    auto *seen = count > 0
                     ? static_cast<Seen *>(SDL_calloc(static_cast<size_t>(count), sizeof(Seen)))
                     : nullptr;
    if (seen) {
        for (int i = 0; i < count; ++i) {
            seen[i] = see(ids[i]);
        }
        SDL_UpdateJoysticks();
        await_first_reports(seen, count);
    }

    for (int i = 0; i < count; ++i) {
        const Seen device = seen ? seen[i] : see(ids[i]);
        SDL_Joystick *joystick = device.joystick;

        put(report, "{\"kind\":\"device\",\"instance\":");
        put_number(report, ids[i]);
        put(report, ",\"name\":");
        quoted(report, device.name);
        put(report, ",\"guid\":");
        quoted(report, device.guid);
        put(report, ",\"vendor\":");
        put_number(report, device.vendor);
        put(report, ",\"product\":");
        put_number(report, device.product);
        put(report, ",\"mapped\":");
        put_word(report, device.mapped);
        put(report, ",\"mapping\":");
        quoted(report, device.mapping);
        SDL_free(device.mapping);

        if (!joystick) {
            put(report, ",\"axes\":0,\"buttons\":0,\"hats\":0,"
                        "\"axis_values\":[],\"button_values\":[],\"hat_values\":[]}\n");
            continue;
        }
        const int axes = SDL_GetNumJoystickAxes(joystick);
        const int buttons = SDL_GetNumJoystickButtons(joystick);
        const int hats = SDL_GetNumJoystickHats(joystick);
        put(report, ",\"axes\":");
        put_number(report, axes);
        put(report, ",\"buttons\":");
        put_number(report, buttons);
        put(report, ",\"hats\":");
        put_number(report, hats);
        put(report, ",\"axis_values\":");
        put_array(report, axes,
                  [joystick](int axis) { return SDL_GetJoystickAxis(joystick, axis); });
        put(report, ",\"button_values\":");
        put_array(report, buttons, [joystick](int button) {
            return SDL_GetJoystickButton(joystick, button) ? 1 : 0;
        });
        put(report, ",\"hat_values\":");
        put_array(report, hats, [joystick](int hat) { return SDL_GetJoystickHat(joystick, hat); });
        put(report, "}\n");

        if (keep_open && raw_open_count < INPUT_REPORT_MAX_HELD_JOYSTICKS) {
            raw_open[raw_open_count++] = joystick;
        } else {
            SDL_CloseJoystick(joystick);
        }
    }
    SDL_free(seen);
    SDL_free(ids);
}

// One assignments line: without a model no players, with one all players
// and all their slots, whatever they hold. Texts are read only within their
// buffers.
void assignments(const launcher_input_model *model, const char *phase)
{
    put(report, "{\"kind\":\"assignments\",\"phase\":");
    quoted(report, phase);
    if (!model) {
        put(report, ",\"model_available\":false,\"players\":[]}\n");
        return;
    }
    put(report, ",\"model_available\":true,\"players\":[");
    for (int p = 0; p < LAUNCHER_INPUT_PLAYERS; ++p) {
        put(report, p ? ",{\"player\":" : "{\"player\":");
        put_number(report, p + 1);
        put(report, ",\"source\":");
        put_number(report, model->source[p]);
        put(report, ",\"instance\":");
        put_number(report, model->instance[p]);
        put(report, ",\"name\":");
        quoted(report, model->name[p], sizeof model->name[p]);
        put(report, ",\"guid\":");
        quoted(report, model->guid[p], sizeof model->guid[p]);
        put(report, ",\"bindings\":[");
        for (int s = 0; s < LAUNCHER_INPUT_SLOTS; ++s) {
            put(report, s ? ",{\"slot\":" : "{\"slot\":");
            put_number(report, s);
            put(report, ",\"keyboard\":");
            quoted(report, model->keyboard[p][s], sizeof model->keyboard[p][s]);
            put(report, ",\"gamepad\":");
            quoted(report, model->gamepad[p][s], sizeof model->gamepad[p][s]);
            put(report, ",\"key_value\":");
            put_number(report, model->key_value[p][s]);
            put(report, ",\"pad_value\":");
            put_number(report, model->pad_value[p][s]);
            put(report, "}");
        }
        put(report, "]}");
    }
    put(report, "]}\n");
}

constexpr size_t max_event_line = 160;

// Formats an event line into `line`, of max_event_line bytes, and returns
// its length. `control` ends in the "instance" key.
size_t event_line(char *line, Uint32 elapsed_ms, std::string_view control, Uint32 instance,
                  Uint32 index, int value)
{
    const auto append = [](char *at, std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        return at + text.size();
    };
    // Each number is at most 11 characters; the bounds show the compiler
    // that the line fits.
    char *at = append(line, R"({"kind":"event","elapsed_ms":)");
    at = std::to_chars(at, at + 11, elapsed_ms).ptr;
    at = append(at, R"(,"control":")");
    at = append(at, control);
    at = std::to_chars(at, at + 11, instance).ptr;
    at = append(at, R"(,"index":)");
    at = std::to_chars(at, at + 11, index).ptr;
    at = append(at, R"(,"value":)");
    at = std::to_chars(at, at + 11, value).ptr;
    at = append(at, "}\n");
    return static_cast<size_t>(at - line);
}

// The event watch, on SDL's input path: one lock, one line formatted on the
// stack, one write.
bool SDLCALL watch(void * /*userdata*/, SDL_Event *event)
{
    std::string_view control; // with the key that follows it
    Uint32 instance;
    Uint32 index;
    int value;
    switch (event->type) {
    case SDL_EVENT_JOYSTICK_AXIS_MOTION:
        control = R"(axis","instance":)";
        instance = event->jaxis.which;
        index = event->jaxis.axis;
        value = event->jaxis.value;
        break;
    case SDL_EVENT_JOYSTICK_HAT_MOTION:
        control = R"(hat","instance":)";
        instance = event->jhat.which;
        index = event->jhat.hat;
        value = event->jhat.value;
        break;
    case SDL_EVENT_JOYSTICK_BUTTON_DOWN:
    case SDL_EVENT_JOYSTICK_BUTTON_UP:
        // The type says press or release; the event's `down` field is not
        // consulted.
        control = R"(button","instance":)";
        instance = event->jbutton.which;
        index = event->jbutton.button;
        value = event->type == SDL_EVENT_JOYSTICK_BUTTON_DOWN;
        break;
    default:
        return true;
    }

    SDL_LockMutex(report_mutex);
    {
        const Uint32 now = elapsed();
        if (report && now < duration) {
            if (event_count < INPUT_REPORT_MAX_EVENTS) {
                char line[max_event_line];
                write_bytes(line, 1, event_line(line, now, control, instance, index, value),
                            report);
                ++event_count;
                last_event_ms = now;
            } else {
                ++dropped;
            }
        }
    }
    SDL_UnlockMutex(report_mutex);
    return true;
}

// Closes the handles the start snapshot held, first held first.
void close_held()
{
    for (int i = 0; i < raw_open_count; ++i) {
        SDL_CloseJoystick(raw_open[i]);
    }
    raw_open_count = 0;
}

// With SDL shut down during the recording, the report is finished with what
// it holds: the end snapshot lists no joysticks (the SDL it watched has none
// left), and the handles, freed by SDL, are forgotten.
void finish(const launcher_input_model *model)
{
    const bool lost = sdl_lost;
    // Removing the watch waits for a watch call in progress on another
    // thread, so it must happen before the lock that such a call may hold.
    SDL_RemoveEventWatch(watch, nullptr);
    SDL_LockMutex(report_mutex);
    {
        assignments(model, "end");
        if (lost) {
            put_enumeration(0);
        } else {
            devices(false);
        }
        put(report, "{\"kind\":\"complete\",\"elapsed_ms\":");
        put_number(report, finish_time(lost));
        put(report, ",\"events\":");
        put_number(report, event_count);
        put(report, ",\"dropped\":");
        put_number(report, dropped);
        put(report, "}\n");
        const bool no_write_failed = !std::ferror(report);
        written_in_full = std::fclose(report) == 0 && no_write_failed;
        report = nullptr;
        if (lost) {
            raw_open_count = 0;
        } else {
            close_held();
        }
    }
    SDL_UnlockMutex(report_mutex);
    if (!lost) {
        SDL_ClearProperty(SDL_GetGlobalProperties(), recording_property);
    }
}

} // namespace

int launcher_input_report_start(const char *path, const launcher_input_model *model,
                                const char *config_path, const char *keybinds_path,
                                uint32_t duration_ms)
{
    if (report || !path || !*path) {
        return 0;
    }
    if (!report_mutex && !(report_mutex = SDL_CreateMutex())) {
        return 0;
    }
    // Binary mode: the report's lines end in a line feed on every platform.
    report = fopen_utf8(path, "wb");
    if (!report) {
        return 0;
    }
    started = static_cast<Uint32>(SDL_GetTicks());
    last_tick_ms = 0;
    SDL_LockMutex(report_mutex);
    {
        dropped = 0;
        event_count = 0;
        last_event_ms = 0;
    }
    SDL_UnlockMutex(report_mutex);
    duration = SDL_clamp(duration_ms, INPUT_REPORT_MIN_WINDOW_MS, INPUT_REPORT_MAX_WINDOW_MS);

    put(report, "{\"kind\":\"header\",\"schema\":\"" INPUT_REPORT_SCHEMA "\",\"sdl_major\":");
    put_number(report, SDL_MAJOR_VERSION);
    put(report, ",\"duration_ms\":");
    put_number(report, duration);
    put(report, ",\"config_path\":");
    quoted(report, config_path);
    put(report, ",\"keybinds_path\":");
    quoted(report, keybinds_path);
    put(report, "}\n");
    // SDL sends every joystick event with its joystick lock held, so with
    // that lock held from the snapshot until the watch is registered, no
    // event falls between the values written and the first event line.
    // SDL's own order is the same: joystick lock, then the watch list's.
    bool watching;
    SDL_LockJoysticks();
    {
        devices(true);
        assignments(model, "begin");
        std::fflush(report);
        watching = SDL_AddEventWatch(watch, nullptr);
    }
    SDL_UnlockJoysticks();
    if (!watching) {
        // SDL had no memory for the watch: a report that could record
        // nothing is not left behind.
        std::fclose(report);
        report = nullptr;
        close_held();
        remove_utf8(path);
        return 0;
    }
    // Without room for the property (out of memory) SDL calls its cleanup at
    // once; a shutdown then goes unnoticed, as before there was a property.
    SDL_SetPointerPropertyWithCleanup(SDL_GetGlobalProperties(), recording_property, &sdl_lost,
                                      lose_sdl, nullptr);
    sdl_lost = false;
    return 1;
}

int launcher_input_report_active(void)
{
    return report != nullptr;
}

void launcher_input_report_tick(const launcher_input_model *model)
{
    if (!report) {
        return;
    }
    if (!sdl_lost) {
        last_tick_ms = elapsed();
    }
    if (sdl_lost || last_tick_ms >= duration) {
        finish(model);
    }
}

void launcher_input_report_stop(const launcher_input_model *model)
{
    if (report) {
        finish(model);
    }
}

int launcher_input_report_written(void)
{
    return written_in_full;
}

// Reports written by hand, line by line as the recorder writes them, for
// tests that need a recording no virtual joystick can make quickly (a stick
// resting off centre for the whole window, a launcher's rebinding, a device
// that went away) or a report to take apart and break.
#pragma once

#include "launcher_input_report.h"
#include "report_format.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace report_builder {

// A common mapping of a pad seen through XInput.
inline const std::string xinput_mapping =
    "030000005e0400008e02000000007801,Pad,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,"
    "dpright:h0.2,dpup:h0.1,guide:b10,leftshoulder:b4,leftstick:b8,lefttrigger:a2,leftx:a0,"
    "lefty:a1,rightshoulder:b5,rightstick:b9,righttrigger:a5,rightx:a3,righty:a4,start:b7,x:b2,"
    "y:b3,platform:Windows,";

struct Pad {
    unsigned instance = 1;
    std::string name = "Pad";
    std::string guid = "030000005e0400008e02000000007801";
    unsigned vendor = 0x045e;
    unsigned product = 0x028e;
    std::string mapping = xinput_mapping;
    std::vector<int> axes = {0, 0, -32768, 0, 0, -32768};
    std::vector<int> buttons = std::vector<int>(11, 0);
    std::vector<int> hats = {0};
    bool axes_uncounted = false; // SDL's error result for the count, as the recorder writes it
};

inline std::string numbers(const std::vector<int> &values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i ? "," : "") + std::to_string(values[i]);
    }
    return text + "]";
}

// The paths as they stand between the quotes, escapes included.
inline std::string header_line(unsigned window_ms, const std::string &config_path = "",
                               const std::string &keybinds_path = "")
{
    return "{\"kind\":\"header\",\"schema\":\"" INPUT_REPORT_SCHEMA
           "\",\"sdl_major\":3,\"duration_ms\":" +
           std::to_string(window_ms) + ",\"config_path\":\"" + config_path +
           "\",\"keybinds_path\":\"" + keybinds_path + "\"}\n";
}

inline std::string enumeration_line(std::size_t devices)
{
    return "{\"kind\":\"enumeration\",\"raw_count\":" + std::to_string(devices) + "}\n";
}

inline std::string device_line(const Pad &pad)
{
    return "{\"kind\":\"device\",\"instance\":" + std::to_string(pad.instance) + ",\"name\":\"" +
           pad.name + "\",\"guid\":\"" + pad.guid + "\",\"vendor\":" + std::to_string(pad.vendor) +
           ",\"product\":" + std::to_string(pad.product) +
           ",\"mapped\":" + (pad.mapping.empty() ? "false" : "true") + ",\"mapping\":\"" +
           pad.mapping +
           "\",\"axes\":" + (pad.axes_uncounted ? "-3" : std::to_string(pad.axes.size())) +
           ",\"buttons\":" + std::to_string(pad.buttons.size()) +
           ",\"hats\":" + std::to_string(pad.hats.size()) +
           ",\"axis_values\":" + numbers(pad.axes) + ",\"button_values\":" + numbers(pad.buttons) +
           ",\"hat_values\":" + numbers(pad.hats) + "}\n";
}

// The enumeration line and a device line for each pad.
inline std::string snapshot(const std::vector<Pad> &pads)
{
    std::string text = enumeration_line(pads.size());
    for (const Pad &pad : pads) {
        text += device_line(pad);
    }
    return text;
}

struct Input {
    unsigned ms;
    const char *control;
    unsigned instance;
    unsigned index;
    int value;
};

inline std::string event_line(const Input &input)
{
    return "{\"kind\":\"event\",\"elapsed_ms\":" + std::to_string(input.ms) + ",\"control\":\"" +
           input.control + "\",\"instance\":" + std::to_string(input.instance) +
           ",\"index\":" + std::to_string(input.index) +
           ",\"value\":" + std::to_string(input.value) + "}\n";
}

inline std::string complete_line(unsigned elapsed_ms, std::size_t events, unsigned dropped)
{
    return "{\"kind\":\"complete\",\"elapsed_ms\":" + std::to_string(elapsed_ms) +
           ",\"events\":" + std::to_string(events) + ",\"dropped\":" + std::to_string(dropped) +
           "}\n";
}

// Players of a launcher's model, each assigned an instance; those given
// one are also assigned `guid`.
inline std::string assignments(const char *phase, const std::vector<unsigned> &instances,
                               const std::string &keyboard = "A", int key_value = 4,
                               const std::string &guid = "")
{
    std::string text = std::string("{\"kind\":\"assignments\",\"phase\":\"") + phase +
                       "\",\"model_available\":" + (instances.empty() ? "false" : "true") +
                       ",\"players\":[";
    for (std::size_t p = 0; !instances.empty() && p < LAUNCHER_INPUT_PLAYERS; ++p) {
        text += std::string(p ? "," : "") + "{\"player\":" + std::to_string(p + 1) +
                ",\"source\":0,\"instance\":" +
                std::to_string(p < instances.size() ? instances[p] : 0) +
                ",\"name\":\"\",\"guid\":\"" + (p < instances.size() ? guid : "") +
                "\",\"bindings\":[";
        for (int s = 0; s < LAUNCHER_INPUT_SLOTS; ++s) {
            text += std::string(s ? "," : "") + "{\"slot\":" + std::to_string(s) +
                    ",\"keyboard\":\"" + keyboard +
                    "\",\"gamepad\":\"A\",\"key_value\":" + std::to_string(s == 0 ? key_value : 4) +
                    ",\"pad_value\":0}";
        }
        text += "]}";
    }
    return text + "]}\n";
}

struct Recording {
    std::vector<Pad> start;
    std::vector<Input> inputs;
    std::vector<Pad> end;
    unsigned dropped = 0;
    std::string begin = assignments("begin", {});
    std::string end_assignments = assignments("end", {});
    unsigned window_ms = 6000;
    bool unfinished = false; // stops after the events, as a recorder that was killed
};

inline std::string text_of(const Recording &recording)
{
    std::string text =
        header_line(recording.window_ms) + snapshot(recording.start) + recording.begin;
    for (const Input &input : recording.inputs) {
        text += event_line(input);
    }
    if (recording.unfinished) {
        return text;
    }
    return text + recording.end_assignments + snapshot(recording.end) +
           complete_line(recording.window_ms + 3, recording.inputs.size(), recording.dropped);
}

inline Pad with(Pad pad, unsigned instance)
{
    pad.instance = instance;
    return pad;
}

inline Pad axes(Pad pad, std::vector<int> values)
{
    pad.axes = std::move(values);
    return pad;
}

inline Pad button_held(Pad pad, int button)
{
    pad.buttons[button] = 1;
    return pad;
}

// Presses of `button`, `every` ms apart from `from`, each held `held` ms.
inline std::vector<Input> presses(unsigned instance, unsigned button, int count, unsigned from,
                                  unsigned every, unsigned held)
{
    std::vector<Input> inputs;
    for (int i = 0; i < count; ++i) {
        inputs.push_back({from + i * every, "button", instance, button, 1});
        inputs.push_back({from + i * every + held, "button", instance, button, 0});
    }
    return inputs;
}

// Axis `axis` moved `count` times, `every` ms apart from `from`, by `step`
// each time from `start`.
inline std::vector<Input> sweep(unsigned instance, unsigned axis, unsigned from, unsigned every,
                                int count, int start, int step)
{
    std::vector<Input> inputs;
    for (int i = 0; i < count; ++i) {
        inputs.push_back({from + i * every, "axis", instance, axis, start + i * step});
    }
    return inputs;
}

// An axis changing back and forth within a few hundred of `centre`, `count`
// times 8 ms apart from `from`, as a worn potentiometer does.
inline std::vector<Input> jitter(unsigned instance, unsigned axis, unsigned from, int count,
                                 int centre = 0)
{
    std::vector<Input> inputs;
    for (int i = 0; i < count; ++i) {
        inputs.push_back({from + i * 8U, "axis", instance, axis,
                          centre + (i % 2 ? 600 + (i % 4) * 50 : -500 - (i % 3) * 100)});
    }
    return inputs;
}

// Axis `axis` (a trigger of `Pad`) squeezed `count` times to `percent` of
// its travel and let go, 8 ms between updates, a squeeze every 300 ms from
// `from`.
inline std::vector<Input> squeezes(unsigned axis, int count, int percent, unsigned from,
                                   unsigned instance = 1)
{
    std::vector<Input> inputs;
    const int peak = -32768 + 65535 * percent / 100;
    for (int c = 0; c < count; ++c) {
        const unsigned at = from + static_cast<unsigned>(c) * 300;
        for (unsigned k = 1; k <= 8; ++k) {
            const int step = static_cast<int>(k <= 4 ? k : 8 - k);
            inputs.push_back(
                {at + k * 8, "axis", instance, axis, -32768 + (peak + 32768) * step / 4});
        }
    }
    return inputs;
}

// A trigger flickering off its rest and back, `count` times 8 ms apart from
// `from`, as a worn sensor does.
inline std::vector<Input> trigger_flicker(unsigned axis, unsigned from, int count,
                                          unsigned instance = 1)
{
    std::vector<Input> inputs;
    for (int i = 0; i < count; ++i) {
        inputs.push_back({from + static_cast<unsigned>(i) * 8, "axis", instance, axis,
                          i % 2 ? -32768 + 1100 + (i % 3) * 200 : -32768});
    }
    return inputs;
}

// The left stick's x swept back and forth, 500 a step every 8 ms from 1000
// to 4000 ms. Six times its updates stop for 80 to 150 ms, or each for
// `silence_ms` when given: `lost`, its motion goes on meanwhile (a hitch);
// else the player holds it still.
inline std::vector<Input> swept_with_silences(bool lost, unsigned instance = 1,
                                              unsigned silence_ms = 0)
{
    std::pair<unsigned, unsigned> silences[] = {{1400, 80},  {1800, 100}, {2200, 150},
                                                {2600, 120}, {3000, 90},  {3400, 140}};
    for (auto &silence : silences) {
        silence.second = silence_ms ? silence_ms : silence.second;
    }
    std::vector<Input> inputs;
    unsigned step = 0;
    for (unsigned t = 1000; t < 4000; t += 8) {
        const auto silent = std::find_if(std::begin(silences), std::end(silences), [t](auto s) {
            return t > s.first && t < s.first + s.second;
        });
        if (silent != std::end(silences)) {
            step += lost;
            continue;
        }
        const int phase = static_cast<int>(step++ % 100);
        inputs.push_back({t, "axis", instance, 0,
                          phase < 50 ? -25000 + phase * 1000 : 25000 - (phase - 50) * 1000});
    }
    return inputs;
}

inline std::vector<Input> merged(std::vector<Input> a, const std::vector<Input> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::stable_sort(a.begin(), a.end(),
                     [](const Input &x, const Input &y) { return x.ms < y.ms; });
    return a;
}

// A small valid report, one unmapped pad and one press, line by line for
// tests to take apart and break.
namespace small {

inline const Pad pad{.instance = 5,
                     .name = "Pad",
                     .guid = "03000000",
                     .vendor = 1,
                     .product = 2,
                     .mapping = "",
                     .axes = {0},
                     .buttons = {0},
                     .hats = {}};
inline const Input press{10, "button", 5, 0, 1};

inline const std::string header = header_line(1000);
inline const std::string enumeration = enumeration_line(1);
inline const std::string device = device_line(pad);
inline const std::string begin = assignments("begin", {});
inline const std::string event = event_line(press);
inline const std::string end = assignments("end", {});
inline const std::string complete = complete_line(1003, 1, 0);
inline const std::string whole =
    text_of({.start = {pad}, .inputs = {press}, .end = {pad}, .window_ms = 1000});

// `text` with the first `from` replaced by `to`.
inline std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    return text.replace(text.find(from), from.size(), to);
}

} // namespace small

} // namespace report_builder

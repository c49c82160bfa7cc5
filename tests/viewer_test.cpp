// input_report_view on reports recorded here with virtual joysticks, and the
// report reader on malformed files.

#include "process.h"
#include "report_file.h"
#include "report_reader.h"

#include <fstream>
#include <random>
#include <sstream>

namespace {

using Viewer = RecorderTest;

// Lines of `text` that contain `part`, in order: checks order and presence.
bool in_order(const std::string &text, const std::vector<std::string> &parts)
{
    std::size_t at = 0;
    for (const std::string &part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos) {
            return false;
        }
        at += part.size();
    }
    return true;
}

TEST_F(Viewer, SummarisesWhatEachControlDid)
{
    const SDL_JoystickID pad = attach({.name = "Pad", .axes = 6, .buttons = 15, .hats = 1});
    ASSERT_EQ(
        launcher_input_report_start(file("r.jsonl").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    SDL_Joystick *held = SDL_GetJoystickFromID(pad);
    for (int i = 0; i < 2; ++i) {
        press(held, 0, true);
        SDL_Delay(2);
        press(held, 0, false);
    }
    for (int value : {-20000, 15000}) {
        SDL_SetJoystickVirtualAxis(held, 0, static_cast<Sint16>(value));
        SDL_UpdateJoysticks();
    }
    for (Uint8 hat : {SDL_HAT_UP, SDL_HAT_CENTERED, SDL_HAT_LEFT}) {
        SDL_SetJoystickVirtualHat(held, 0, hat);
        SDL_UpdateJoysticks();
    }
    launcher_input_report_stop(nullptr);

    const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl", "--html", "r.html"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(
        in_order(result.out, {"Report: valid and finished.", "Device 1: Pad",
                              "gamepad mapping; 6 axes, 15 buttons, 1 hat",
                              "button 0 (a): 2 presses", "axis 0 (leftx): -20000 to 15000",
                              "hat 0: up, left", "never touched: button 1 (b)", "axis 1 (lefty)",
                              "used but not in the gamepad mapping: hat 0 up, hat 0 left",
                              "time between events: min", "Findings:\n  none"}))
        << result.out;
    const std::string page = read_file(file("r.html"));
    EXPECT_TRUE(
        in_order(page, {"<section class=\"device\" id=\"device-1\">", "<svg class=\"timeline\"",
                        "<rect class=\"held\"", "<rect class=\"held\"", "</svg>"}))
        << page;

#ifdef CHROMIUM_PATH
    // The page as a browser builds it, offline and without scripts.
    const Outcome browser =
        run(CHROMIUM_PATH, dir,
            {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run",
             "--user-data-dir=" + (dir / "profile").string(), "--dump-dom",
             "file://" + file("r.html").string()});
    EXPECT_EQ(browser.status, 0) << browser.err;
    EXPECT_TRUE(
        in_order(browser.out, {"<h1>Controller input report</h1>", "Report: valid and finished.",
                               "<section class=\"device\" id=\"device-1\"><h2>Device 1: Pad</h2>",
                               "<svg class=\"timeline\"", "<polyline class=\"axis\"",
                               "<rect class=\"held\"", "<polyline class=\"hat\"", "</svg>"}))
        << browser.out;
#endif
}

TEST_F(Viewer, FindingsMostImportantFirst)
{
    const SDL_JoystickID worn = attach({.name = "Worn Pad", .axes = 6, .buttons = 15, .hats = 1});
    const SDL_JoystickID twin_a = attach({.name = "Twin", .type = SDL_JOYSTICK_TYPE_UNKNOWN});
    const SDL_JoystickID twin_b = attach({.name = "Twin", .type = SDL_JOYSTICK_TYPE_UNKNOWN});
    const SDL_JoystickID remapper = attach({.name = "Remapped", .vendor = 0x28de});
    SDL_Joystick *worn_handle = SDL_OpenJoystick(worn);
    SDL_SetJoystickVirtualButton(worn_handle, 3, true); // held throughout: stuck
    SDL_SetJoystickVirtualAxis(worn_handle, 1, 20000);  // resting off centre: drift
    SDL_UpdateJoysticks();

    auto model = std::make_unique<launcher_input_model>();
    *model = {};
    model->instance[1] = 999;
    ASSERT_EQ(
        launcher_input_report_start(file("r.jsonl").c_str(), model.get(), nullptr, nullptr, 30000),
        1);
    for (int i = 0; i < 4100; ++i) {
        push(i % 2 ? SDL_EVENT_JOYSTICK_BUTTON_UP : SDL_EVENT_JOYSTICK_BUTTON_DOWN, worn, 0, 0);
    }
    SDL_DetachVirtualJoystick(remapper);
    attached.pop_back();
    const SDL_JoystickID late = attach({.name = "Late"});
    launcher_input_report_stop(model.get());
    SDL_CloseJoystick(worn_handle);

    const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string twin = "\"Twin\" (instance " + std::to_string(twin_a) + ")";
    EXPECT_TRUE(in_order(
        result.out,
        {"Findings:", "The event limit was reached: 4 events",
         "\"Remapped\" (instance " + std::to_string(remapper) + ") was disconnected",
         "\"Worn Pad\" (instance " + std::to_string(worn) +
             "): button 3 (y) was held at both snapshots and never released",
         "axis 1 (lefty) rested at 20000 and 20000 without moving: possible stick drift",
         twin + " sent no input", "share GUID", "vendor id 0x28de",
         "Player 2 is assigned instance 999, which no listed device has",
         "\"Late\" (instance " + std::to_string(late) + ") was connected during the recording"}))
        << result.out;
    (void)twin_b;
}

TEST_F(Viewer, SixtyFiveDevices)
{
    for (int i = 0; i < 65; ++i) {
        attach({.type = SDL_JOYSTICK_TYPE_UNKNOWN, .axes = 1, .buttons = 1, .hats = 0});
    }
    ASSERT_EQ(launcher_input_report_start(file("r.jsonl").c_str(), nullptr, nullptr, nullptr, 100),
              1);
    launcher_input_report_stop(nullptr);
    const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Device 65: Test Pad"), std::string::npos);
}

// A small valid report to break in different ways.
const std::string header =
    R"({"kind":"header","schema":"talvex-input-report/1","sdl_major":3,"duration_ms":1000,)"
    R"("config_path":"","keybinds_path":""})"
    "\n";
const std::string device =
    R"({"kind":"device","instance":5,"name":"Pad","guid":"03000000","vendor":1,"product":2,)"
    R"("mapped":false,"mapping":"","axes":1,"buttons":1,"hats":0,"axis_values":[0],)"
    R"("button_values":[0],"hat_values":[]})"
    "\n";
const std::string enumeration = "{\"kind\":\"enumeration\",\"raw_count\":1}\n";
const std::string begin =
    "{\"kind\":\"assignments\",\"phase\":\"begin\",\"model_available\":false,\"players\":[]}\n";
const std::string event =
    R"({"kind":"event","elapsed_ms":10,"control":"button","instance":5,"index":0,"value":1})"
    "\n";
const std::string end =
    "{\"kind\":\"assignments\",\"phase\":\"end\",\"model_available\":false,\"players\":[]}\n";
const std::string complete = "{\"kind\":\"complete\",\"elapsed_ms\":1003,\"events\":1,"
                             "\"dropped\":0}\n";
const std::string whole =
    header + enumeration + device + begin + event + end + enumeration + device + complete;

input_report::Reading read(const std::string &text)
{
    std::istringstream in(text);
    return input_report::read_report(in);
}

TEST(ReportReader, ValidAndUnfinishedReports)
{
    using input_report::Verdict;
    const struct {
        std::string text;
        Verdict verdict;
        std::size_t line;
    } cases[] = {
        {whole, Verdict::valid, 0},
        {whole.substr(0, whole.size() - 20), Verdict::unfinished, 9},
        {header + enumeration + device + begin + event, Verdict::unfinished, 0},
        {header, Verdict::unfinished, 0},
    };
    for (const auto &c : cases) {
        const input_report::Reading reading = read(c.text);
        EXPECT_EQ(reading.verdict, c.verdict) << c.text;
        EXPECT_EQ(reading.line, c.line) << reading.problem;
    }
    const input_report::Reading reading = read(whole);
    EXPECT_EQ(reading.report.start_devices.at(0).name, "Pad");
    EXPECT_EQ(reading.report.events.at(0).elapsed_ms, 10u);
}

TEST(ReportReader, NamesTheLineAndTheProblem)
{
    auto replaced = [](std::string text, const std::string &from, const std::string &to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const struct {
        std::string text;
        std::size_t line;
        std::string problem;
    } cases[] = {
        {"", 0, "empty file"},
        {header + std::string("\0\x01\x02\n", 4), 2, "binary data"},
        {"hello\n", 1, "not a JSON object"},
        {replaced(whole, "\"header\"", "\"banner\""), 1, "unknown kind \"banner\""},
        {replaced(whole, "\"talvex-input-report/1\"", "\"other/2\""), 1, "\"schema\""},
        {replaced(whole, R"("name":"Pad","guid":"03000000")", R"("guid":"03000000","name":"Pad")"),
         3, "member \"guid\" where \"name\" belongs"},
        {replaced(whole, ",\"dropped\":0", ""), 9, "member \"dropped\" is missing"},
        {replaced(whole, "\"vendor\":1", "\"vendor\":\"1\""), 3, "\"vendor\" is not"},
        {header + "{\"kind\":\"enumeration\",\"raw_count\":2}\n" + device + begin, 4,
         "1 more device lines"},
        {replaced(whole, "\"events\":1", "\"events\":2"), 9, "counts 2 events"},
        {whole + complete, 10, "after the complete line"},
        {header + enumeration + device + event, 4, "expected the \"begin\""},
        {replaced(whole, "\"elapsed_ms\":10,", "\"elapsed_ms\":1000,"), 5, "outside the"},
        {header + std::string(input_report::max_line_bytes + 10, 'x') + "\n", 2, "longer than"},
    };
    for (const auto &c : cases) {
        const input_report::Reading reading = read(c.text);
        EXPECT_EQ(reading.verdict, input_report::Verdict::invalid) << c.problem;
        EXPECT_EQ(reading.line, c.line) << c.problem << ": " << reading.problem;
        EXPECT_NE(reading.problem.find(c.problem), std::string::npos)
            << "expected \"" << c.problem << "\", got \"" << reading.problem << "\"";
    }
}

// The recorder copies bytes above 0x7F as they come: a name that is not UTF-8
// is read, with U+FFFD in place of the stray bytes.
TEST(ReportReader, TextThatIsNotUtf8)
{
    std::string text = whole;
    text.replace(text.find("\"Pad\""), 5, "\"P\xff\xc3\"");
    const input_report::Reading reading = read(text);
    EXPECT_EQ(reading.verdict, input_report::Verdict::valid) << reading.problem;
    EXPECT_EQ(reading.report.start_devices.at(0).name, "P\xef\xbf\xbd\xef\xbf\xbd");
}

// Random and mutated reports: every one read to a verdict, none crashes.
TEST(ReportReader, SurvivesMutatedReports)
{
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string text = whole;
        const int mutations = 1 + static_cast<int>(random() % 8);
        for (int m = 0; m < mutations; ++m) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = static_cast<char>(random());
                break;
            case 1:
                text.erase(at, random() % 16);
                break;
            case 2:
                text.insert(at, text.substr(random() % text.size(), random() % 64));
                break;
            default:
                text.resize(at + 1);
                break;
            }
            if (text.empty()) {
                text = "x";
            }
        }
        const input_report::Reading reading = read(text);
        EXPECT_TRUE(reading.verdict == input_report::Verdict::valid || !reading.problem.empty());
    }
}

TEST_F(Viewer, ExitStatuses)
{
    std::ofstream(file("valid.jsonl"), std::ios::binary) << whole;
    std::ofstream(file("unfinished.jsonl"), std::ios::binary) << header;
    std::ofstream(file("invalid.jsonl"), std::ios::binary) << "hello\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"valid.jsonl"}, 0, ""},
        {{"unfinished.jsonl"}, 2, ""},
        {{"invalid.jsonl"}, 1, "invalid.jsonl: Report: INVALID, line 1: not a JSON object.\n"},
        {{"missing.jsonl"}, 3, "Cannot read report: missing.jsonl\n"},
        {{}, 3, "usage: input_report_view REPORT [--html PAGE]\n"},
    };
    for (const auto &c : cases) {
        const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.err, c.err);
    }
}

} // namespace

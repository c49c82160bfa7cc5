// input_report_view run as a user runs it, on reports recorded here with
// virtual joysticks and on small reports written by hand.

#include "process.h"
#include "report_builder.h"
#include "report_file.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using Viewer = SdlTest;
using namespace report_builder::small;

// Lines of `text` that contain `part`, in order: checks order and presence.
bool in_order(const std::string &text, const std::vector<std::string> &parts)
{
    // `at` is where the next search starts. An empty list of parts returns true, and so does an
    // empty part, since find("") succeeds anywhere up to the end of the text.
    std::size_t at = 0;
    for (const std::string &part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos) {
            return false;
        }
        // Moving past the whole match means that parts cannot overlap, and that a part listed
        // twice has to occur twice. The tests use this to count: two `<rect class="pressed"`
        // entries in a row ask for two drawn presses. Taking the earliest match each time leaves
        // the most text for the later parts, so an order that exists is found.
        at += part.size();
    }
    return true;
}

// The page at `page` as a browser builds it, offline and without scripts:
// its DOM after layout. Empty without a browser.
std::string rendered(const std::filesystem::path &page)
{
#ifdef CHROMIUM_PATH
    const std::filesystem::path dir = page.parent_path();
    const Outcome browser =
        run(CHROMIUM_PATH, dir,
            {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--no-first-run", "--user-data-dir=" + (dir / "profile").string(), "--dump-dom",
             "file://" + page.string()});
    // EXPECT rather than ASSERT, because googletest's fatal assertions return without a value and
    // so do not compile in a function that returns a string. After a failure the caller still gets
    // whatever the browser printed.
    EXPECT_EQ(browser.status, 0) << browser.err;
    return browser.out;
#else
    (void)page;
    // An empty page fails any in_order check that has a non-empty part. Tests that call this
    // therefore either wrap the call in the same #ifdef or skip themselves when no browser was
    // configured.
    return "";
#endif
}

TEST_F(Viewer, SummarisesWhatEachControlDid)
{
    const SDL_JoystickID pad = attach({.name = "Pad", .axes = 6, .buttons = 15, .hats = 1});
    ASSERT_EQ(
        launcher_input_report_start(file("r.jsonl").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    SDL_Joystick *held = SDL_GetJoystickFromID(pad);
    for (int i = 0; i < 2; ++i) { // slower than a bouncing switch
        press(held, 0, true);
        SDL_Delay(15);
        press(held, 0, false);
        SDL_Delay(15);
    }
    // A virtual joystick passes on its set values only at the next SDL_UpdateJoysticks. Each value
    // therefore gets an update of its own; setting both first would leave only 15000 to be seen,
    // and the summary could not say "-20000 to 15000".
    for (int value : {-20000, 15000}) {
        SDL_SetJoystickVirtualAxis(held, 0, static_cast<Sint16>(value));
        SDL_UpdateJoysticks();
    }
    // The centred position between the two directions is a position change too, yet the summary is
    // expected to list just "up, left". The last position, left, is still held when the recording
    // stops.
    for (Uint8 hat : {SDL_HAT_UP, SDL_HAT_CENTERED, SDL_HAT_LEFT}) {
        SDL_SetJoystickVirtualHat(held, 0, hat);
        SDL_UpdateJoysticks();
    }
    // Stopping is what completes the report. It has to come before the viewer runs, or the first
    // expected line, "valid and finished", would not hold.
    launcher_input_report_stop(nullptr);

    // One run gives both outputs: the summary on standard output and, through --html, the page in
    // a file. The rest of the test reads the two separately.
    const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl", "--html", "r.html"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(
        in_order(result.out, {"Report: valid and finished.", "Device 1: Pad",
                              "gamepad mapping; 6 axes, 15 buttons, 1 hat",
                              "button 0 (a): 2 presses", "axis 0 (leftx): -20000 to 15000",
                              "hat 0: up, left", "never touched: button 1 (b)", "axis 1 (lefty)",
                              "used but not in the gamepad mapping: hat 0 up, hat 0 left",
                              "Findings:\n  none"}))
        << result.out;
    const std::string page = read_file(file("r.html"));
    // `<rect class="pressed"` is listed twice on purpose. in_order steps past each match, so the
    // timeline must draw a bar for each of the two presses before its `</svg>`.
    EXPECT_TRUE(
        in_order(page, {"<section class=\"device\" id=\"device-1\">", "<svg class=\"timeline\"",
                        "<rect class=\"pressed\"", "<rect class=\"pressed\"", "</svg>"}))
        << page;

#ifdef CHROMIUM_PATH
    const std::string dom = rendered(file("r.html"));
    // The same page after the browser has parsed it. Markup that the parser would drop or move,
    // such as a badly nested element, shows up here and not in the check of the raw file above.
    EXPECT_TRUE(in_order(dom, {"<h1>Controller input report</h1>", "Report: valid and finished.",
                               "<section class=\"device\" id=\"device-1\"><h2>Device 1: Pad</h2>",
                               "<svg class=\"gamepad\"", "<svg class=\"timeline\"",
                               "<polyline class=\"axis\"", "<rect class=\"pressed\"",
                               "<polyline class=\"hat\"", "</svg>"}))
        << dom;
#endif
}

TEST_F(Viewer, FindingsMostImportantFirst)
{
    const SDL_JoystickID worn = attach({.name = "Worn Pad", .axes = 6, .buttons = 15, .hats = 1});
    // The twins are attached with the same description, which is what the finding "2 devices share
    // GUID" needs. Neither is opened or moved in this test, so the first can also stand for a
    // device that sent no input.
    const SDL_JoystickID twin_a = attach({.name = "Twin", .type = SDL_JOYSTICK_TYPE_UNKNOWN});
    const SDL_JoystickID twin_b = attach({.name = "Twin", .type = SDL_JOYSTICK_TYPE_UNKNOWN});
    const SDL_JoystickID remapper =
        attach({.name = "Remapped", .vendor = 0x28de, .product = 0x11ff});
    SDL_Joystick *worn_handle = SDL_OpenJoystick(worn);
    // Both values are set and updated before the recording starts, so the first snapshot already
    // holds them. They are never set back, so the closing snapshot shows them again. The drift
    // finding compares the resting value with the dead zone: 20000 is well outside 7849.
    SDL_SetJoystickVirtualButton(worn_handle, 3, true); // held throughout: stuck
    SDL_SetJoystickVirtualAxis(worn_handle, 1, 20000);  // resting off centre: drift
    SDL_UpdateJoysticks();

    auto model = std::make_unique<launcher_input_model>();
    *model = {};
    // The array counts from 0 and the viewer counts players from 1, so entry 1 is the "Player 2"
    // of the expected finding. 999 has to stay an instance that none of the attached devices gets.
    model->instance[1] = 999;
    ASSERT_EQ(
        launcher_input_report_start(file("r.jsonl").c_str(), model.get(), nullptr, nullptr, 30000),
        1);
    // 4100 events against a limit of 4096 leave the 4 that the summary must report as not
    // recorded. The count is exact, so any other event recorded before or during this loop would
    // change that number and fail the test. Odd and even turns alternate between release and
    // press.
    for (int i = 0; i < 4100; ++i) {
        push(i % 2 ? SDL_EVENT_JOYSTICK_BUTTON_UP : SDL_EVENT_JOYSTICK_BUTTON_DOWN, worn, 0, 0);
    }
    // The disconnection and the late arrival come after the limit was reached. The viewer must
    // still name both, although no further input event is kept, and the number of unrecorded
    // events must stay at 4.
    SDL_DetachVirtualJoystick(remapper);
    // pop_back takes off the last entry, so the pad detached by hand has to be the one attached
    // last. The entry must also go before `late` is attached, or the wrong device would be dropped
    // from the list.
    attached.pop_back();
    const SDL_JoystickID late = attach({.name = "Late"});
    launcher_input_report_stop(model.get());
    SDL_CloseJoystick(worn_handle);

    const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl", "--html", "r.html"});
    EXPECT_EQ(result.status, 0) << result.err;
#ifdef CHROMIUM_PATH
    const std::string dom = rendered(file("r.html"));
    // Five devices are listed in all: the worn pad, the twins, the remapped pad and the late one.
    // The late device takes the last section, device-5, and the limit marker is expected before
    // it.
    EXPECT_TRUE(
        in_order(dom, {"data-code=\"event_limit\"", "<section class=\"device\" id=\"device-1\">",
                       "<g class=\"marker limit\">", "id=\"device-5\""}))
        << dom;
#endif
    // Instance numbers are given out by SDL at run time, so the expected texts are built from the
    // values attach returned instead of being written as constants.
    const std::string twin = "\"Twin\" (instance " + std::to_string(twin_a) + ")";
    // This order is the point of the test: lost data and disconnection first, then faults of a
    // control, then silent devices and assignments, and last the notes about shared GUIDs, a
    // virtual gamepad and a late arrival. Adding a finding in between does not break the check,
    // but swapping two of them does.
    EXPECT_TRUE(in_order(
        result.out,
        {"Findings:", "The event limit of 4096 was reached", "4 later events were not recorded",
         "\"Remapped\" (instance " + std::to_string(remapper) + ") was disconnected",
         "\"Worn Pad\" (instance " + std::to_string(worn) +
             "): button 3 (y) was held at both snapshots and never released",
         "axis 1 (lefty) rested at 20000 at the start and 20000 at the end, and never came "
         "back "
         "within the dead zone of 7849: possible stick drift",
         twin + " sent no input", "Player 2 is assigned instance 999, which no listed device has",
         "2 devices share GUID",
         "\"Remapped\" (instance " + std::to_string(remapper) + ") is Steam's virtual gamepad",
         "\"Late\" (instance " + std::to_string(late) + ") was connected during the recording"}))
        << result.out;
    (void)twin_b;
}

// A wireless pad that keeps dropping out, recorded by a launcher that opens
// each instance as it comes: the viewer names the loop, not one reconnection
// and devices known only from their events.
TEST_F(Viewer, ReconnectLoop)
{
    // One description is used for each attach, so that the instances look like the same pad coming
    // back. Only the instance number differs from one to the next.
    const Device wireless{.name = "Wireless Pad"};
    std::vector<SDL_JoystickID> instances{attach(wireless)};
    ASSERT_EQ(
        launcher_input_report_start(file("r.jsonl").c_str(), nullptr, nullptr, nullptr, 30000), 1);
    // Four turns make three returns: turn 0 uses the instance attached before the recording, and
    // turns 1 to 3 attach a new one. This is where "came back 3 times" comes from.
    for (int back = 0; back <= 3; ++back) {
        if (back > 0) {
            instances.push_back(attach(wireless));
        }
        SDL_Joystick *joystick = SDL_OpenJoystick(instances.back());
        SDL_Delay(2); // its input in a later millisecond than the last instance's
        press(joystick, 0, true);
        press(joystick, 0, false);
        SDL_CloseJoystick(joystick);
        // The last instance stays attached, so the recording ends with the pad present. Detaching
        // it as well would end on a disconnection, which is one of the words the test forbids
        // below.
        if (back < 3) {
            SDL_DetachVirtualJoystick(instances.back());
            attached.pop_back();
        }
    }
    launcher_input_report_stop(nullptr);

    const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The finding is tied to the first instance and lists the later ones in the order they came.
    // The text stops before the times, which depend on how fast the test ran.
    EXPECT_NE(result.out.find("\"Wireless Pad\" (instance " + std::to_string(instances[0]) +
                              ") dropped out and came back 3 times, as instances " +
                              std::to_string(instances[1]) + ", " + std::to_string(instances[2]) +
                              " and " + std::to_string(instances[3]) + ": its input stopped at "),
              std::string::npos)
        << result.out;
    // The loop must replace the lesser findings and not be added to them: no single reconnection,
    // no instance missing from both snapshots, and no disconnection may be reported for the same
    // pad.
    for (const char *other : {"came back as instance", "is in neither snapshot", "disconnected"}) {
        EXPECT_EQ(result.out.find(other), std::string::npos) << other << " in:\n" << result.out;
    }
}

// One more than the recorder holds open: the 65th's silence is no finding of
// its own, but one about the recorder's limit.
TEST_F(Viewer, SixtyFiveDevices)
{
    SDL_JoystickID last = 0;
    for (int i = 0; i < 65; ++i) {
        // `last` ends up as the instance of the 65th device, the first one past what the recorder
        // holds open. The devices are of unknown type, so the page shows them as a list of
        // controls instead of a gamepad picture.
        last = attach({.type = SDL_JOYSTICK_TYPE_UNKNOWN, .axes = 1, .buttons = 1, .hats = 0});
    }
    ASSERT_EQ(launcher_input_report_start(file("r.jsonl").c_str(), nullptr, nullptr, nullptr, 100),
              1);
    launcher_input_report_stop(nullptr);
    const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl", "--html", "r.html"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Device 65: Test Pad"), std::string::npos);
    const std::string named = "\"Test Pad\" (instance " + std::to_string(last) + ")";
    // A real pad plugged in is listed first, and pushes one more past.
    EXPECT_TRUE(in_order(result.out, {"sent nothing, and their input is missing unless the "
                                      "recording program held them open itself: ",
                                      named}))
        << result.out;
    // Silence that the recorder could not have heard must not also be reported as a fault of the
    // device, so the usual "sent no input" finding has to be absent for this instance.
    EXPECT_EQ(result.out.find(named + " sent no input"), std::string::npos) << result.out;
#ifdef CHROMIUM_PATH
    const std::string dom = rendered(file("r.html"));
    EXPECT_TRUE(in_order(dom, {"id=\"device-1\"", "id=\"device-65\"><h2>Device 65: Test Pad</h2>",
                               "<ul class=\"controls\">", "<svg class=\"timeline\""}))
        << dom;
#endif
}

// The x of the last point the first axis line of `page` draws, and of its
// event limit marker.
std::pair<int, int> last_point_and_limit(const std::string &page)
{
    const std::string line = "<polyline class=\"axis\" points=\"";
    const std::string marker = "<g class=\"marker limit\"><line x1=\"";
    const std::size_t points = page.find(line);
    const std::size_t limit = page.find(marker);
    // The two values returned when something is missing differ, so a caller that compares them
    // fails instead of passing on a page without an axis line or a limit marker.
    if (points == std::string::npos || limit == std::string::npos) {
        return {-1, -2};
    }
    // The search goes backwards from the quote that closes the points attribute, over trailing
    // spaces, to the end of the last pair. With points="10,5 20,7 " `end` is on the 7, and the
    // space before 20 marks the start of the pair. The line needs at least two points, since that
    // separating space is what is looked for.
    const std::size_t end = page.find_last_not_of(' ', page.find('"', points + line.size()) - 1);
    const std::size_t last = page.rfind(' ', end) + 1;
    // stoi reads up to the first character that is not a digit, so the substrings may run on to
    // the end of the page: "20,7 ..." gives 20. Both numbers are cut to whole ones in the same
    // way, which keeps them comparable.
    return {std::stoi(page.substr(last)), std::stoi(page.substr(limit + marker.size()))};
}

// Hand-made reports of the kinds a support engineer meets, with every kind
// of part the page draws: what each page must hold, in order, as a browser
// shows it.
struct PageCase {
    // Used in failure messages only, to tell which report of the table went wrong.
    const char *name;
    report_builder::Recording recording;
    // These parts are matched against the browser's output, not the file. The browser writes
    // quotes in text plainly, while markup characters stay as entities. Where a byte escape is
    // followed by a digit, as in "\xc3\x97" and then "2</text>", the literal is split: a hex
    // escape takes in all hex digits that follow it, so the 2 would become part of the escape.
    std::vector<std::string> dom;
};

// The figures expected below follow from the inputs. An axis that gets to 19005 of 32767 reaches
// 58 %. A trigger from -32768 to 6553 covers 39321 of 65535 steps, so 60 %. Updates 25 ms apart
// are 40 a second. Hat value 0x0D is 1 + 4 + 8: up, down and left. Twenty steps of 8 ms from 1000
// end at 1152, and the next sweep at 2552 leaves the gap of 1.4 s. A changed input needs its
// expected text changed too.
std::vector<PageCase> page_cases()
{
    using namespace report_builder;
    const Pad pad;
    const std::string markup_name = "Pad <script>x</script>\\u001b";
    const std::string shown_name = "Pad &lt;script&gt;x&lt;/script&gt;\\x1b";
    // Axes 0 and 1 are the left stick, 3 and 4 the right one, and 2 and 5 the triggers, which rest
    // at -32768. Axis 3 starts at 9000 and ends at 9400, both outside the dead zone, and so
    // drifts. Button 3 is held in the start state, and the end state is built from this pad as
    // well, which makes the button a stuck one.
    Pad worn = button_held(axes(Pad{.name = markup_name}, {0, 0, -32768, 9000, 0, -32768}), 3);
    // With an empty mapping the device is no gamepad: the page must say "not mapped" and list its
    // controls by number instead of drawing a picture. Its instance, 3, is not its place in the
    // report, so the links to "Device 1" show that sections are numbered by position.
    const Pad stick{.instance = 3,
                    .name = "Stick",
                    .guid = "03000000d2040000ff00000000000000",
                    .vendor = 0x04d2,
                    .product = 0x00ff,
                    .mapping = "",
                    .axes = {0, 0},
                    .buttons = {0, 0},
                    .hats = {}};
    std::vector<Input> flood;
    // Four places are left free for the two presses of the late pad that the last case merges in,
    // at two events each. Together they make exactly the 4096 that reach the limit.
    for (unsigned i = 0; i < INPUT_REPORT_MAX_EVENTS - 4; ++i) {
        // The times spread over 1600 ms: the last index, 4091, gives 4091 * 1600 / 4096 = 1598,
        // the moment the page must name for the limit. The value grows by one with each event, so
        // each is a real change of the axis.
        flood.push_back({i * 1600 / INPUT_REPORT_MAX_EVENTS, "axis", 1, 0, static_cast<int>(i)});
    }
    // The case with the event limit has to stay last. PageInABrowser reads the page left over from
    // its final turn and compares the end of its axis line with its limit marker; another case in
    // that place would have no marker. The other cases can change places freely, as each one
    // overwrites the report and the page before it.
    return {
        {"a mapped pad with a stuck button and a drifting stick",
         {{worn},
          merged(presses(1, 0, 2, 100, 200, 50),
                 {{1000, "axis", 1, 0, -20000}, {1100, "axis", 1, 0, 15000}}),
          {axes(worn, {0, 0, -32768, 9400, 0, -32768})}},
         {"<li class=\"problem\" data-code=\"stuck_button\"><span "
          "class=\"severity\">problem</span>"
          "<a href=\"#device-1\">Device 1</a>: Device \"" +
              shown_name + "\" (instance 1): button 3 (y)",
          "data-code=\"stick_drift\"><span class=\"severity\">problem</span><a "
          "href=\"#device-1\">Device 1</a>",
          "<section class=\"device\" id=\"device-1\"><h2>Device 1: " + shown_name + "</h2>",
          "<dt>GUID</dt><dd>030000005e0400008e02000000007801</dd><dt>Bus</dt><dd>USB, version "
          "0x0000</dd><dt>SDL driver</dt><dd>XInput, "
          "gamepad</dd><dt>Gamepad</dt><dd>mapped</dd>",
          "<svg class=\"gamepad\"", "data-element=\"lefttrigger\" data-state=\"untouched\"",
          "data-element=\"leftx+lefty\" data-state=\"used\"",
          "data-element=\"rightx+righty\" data-state=\"drifting\"",
          "data-element=\"a\" data-state=\"used\"",
          "\xc3\x97"
          "2</text>",
          "data-element=\"b\" data-state=\"untouched\"", "data-element=\"y\" data-state=\"held\"",
          "data-element=\"dpup\" data-state=\"untouched\"", "<svg class=\"timeline\"", "0 s</text>",
          "6 s</text>", "axis 4<tspan", "(righty)</tspan>"}},
        {"an unmapped stick, a pad that went away and a launcher's players",
         {{stick, with(pad, 4)},
          {{100, "button", 3, 0, 1},
           {200, "button", 3, 0, 0},
           {300, "axis", 3, 1, 20000},
           {500, "button", 4, 0, 1},
           {550, "button", 4, 0, 0}},
          {stick},
          0,
          assignments("begin", {3, 999, 4}),
          assignments("end", {3, 999, 4}, "A", 30)},
         {"data-code=\"disconnected\"><span class=\"severity\">problem</span><a "
          "href=\"#device-2\">Device 2</a>",
          "data-code=\"unlisted_device\"><span class=\"severity\">warning</span><a "
          "href=\"#players\">Players</a>: Player 2 is assigned instance 999",
          "data-code=\"rebound\"",
          "<h2 id=\"players\">Players</h2>",
          "<tr class=\"player\"><td>1</td><td>0</td><td><a href=\"#device-1\">Device 1: "
          "Stick</a>",
          "<li class=\"changed\">slot 0: keyboard \"A\" (4), gamepad \"A\" (0) \xe2\x86\x92 "
          "keyboard \"A\" (30)",
          "<tr class=\"changed\"><td>0</td>",
          "<tr><td>1</td>",
          "<tr class=\"player\"><td>2</td><td>0</td><td><span class=\"unlisted\">instance 999: "
          "not listed</span>",
          "<tr class=\"player\"><td>3</td><td>0</td><td><a href=\"#device-2\">Device 2: "
          "Pad</a>",
          "<tr class=\"player\"><td>4</td><td>0</td><td>none</td>",
          "<section class=\"device\" id=\"device-1\">",
          "<dt>Gamepad</dt><dd>not mapped</dd>",
          "<ul class=\"controls\">",
          "data-control=\"button 0\" data-state=\"used\"><b>button 0</b> 1 press</li>",
          "data-control=\"button 1\" data-state=\"untouched\"><b>button 1</b> never touched",
          "data-control=\"axis 0\" data-state=\"untouched\"",
          "data-control=\"axis 1\" data-state=\"used\"><b>axis 1</b> 20000 to 20000",
          "<section class=\"device\" id=\"device-2\">",
          "<svg class=\"gamepad\"",
          "data-element=\"a\" data-state=\"used\"",
          "<g class=\"marker gone\">",
          "last input at 550 ms, then the device went away"}},
        {"a pad that dropped out and has a noisy stick, and a slow pad",
         {{pad, with(pad, 2)},
          merged(
              merged(sweep(1, 0, 1000, 8, 20, -10000, 1000), sweep(1, 0, 2552, 8, 10, -20000, 500)),
              merged(jitter(1, 3, 3500, 80), sweep(2, 0, 1000, 25, 20, -20000, 2000))),
          {pad, with(pad, 2)}},
         {"data-code=\"dropout\"", "data-code=\"slow_updates\"", "data-code=\"noisy_axis\"",
          "<section class=\"device\" id=\"device-1\">",
          "data-element=\"rightx+righty\" data-state=\"noisy\"",
          "<g class=\"marker dropout\"><rect", "sent nothing for 1.4 s while moving: a dropout",
          "<section class=\"device\" id=\"device-2\">",
          "<span class=\"slow\">at least 40 a second while moving (median 25 ms apart): slow, "
          "input up to 25 ms late</span>"}},
        {"a worn stick, and a worn D-pad rocker pressed to the left too",
         {{pad},
          {{100, "axis", 1, 0, -32768},
           {200, "axis", 1, 0, 19005},
           {300, "axis", 1, 0, 0},
           {400, "axis", 1, 1, -32768},
           {500, "axis", 1, 1, 32767},
           {600, "axis", 1, 1, 0},
           {3000, "hat", 1, 0, 0x0D},
           {3050, "hat", 1, 0, 0}},
          {pad}},
         {"data-code=\"stick_reach\"><span class=\"severity\">problem</span>",
          "the left stick reaches only 58 % of its travel to the right",
          "data-code=\"opposite_directions\"", "up+down+left once",
          "data-element=\"leftx+lefty\" data-state=\"worn\"", "<polygon class=\"reach\"",
          "data-element=\"rightx+righty\" data-state=\"untouched\"",
          "data-element=\"dpup\" data-state=\"worn\"",
          "data-element=\"dpdown\" data-state=\"worn\"",
          "data-element=\"dpleft\" data-state=\"used\"", "<svg class=\"timeline\"",
          "<rect class=\"opposite\"", "<title>up+down+left</title>"}},
        {"D-pads held at the start and released, mapped and not",
         {{Pad{.hats = {SDL_HAT_UP}}, Pad{.instance = 3, .mapping = "", .hats = {SDL_HAT_LEFT}}},
          {{400, "hat", 1, 0, SDL_HAT_CENTERED},
           {450, "hat", 3, 0, SDL_HAT_CENTERED},
           {500, "hat", 1, 0, SDL_HAT_RIGHT},
           {600, "hat", 1, 0, SDL_HAT_CENTERED}},
          {pad, Pad{.instance = 3, .mapping = ""}}},
         {"<section class=\"device\" id=\"device-1\">", "data-element=\"dpup\" data-state=\"used\"",
          "data-element=\"dpdown\" data-state=\"untouched\"",
          "data-element=\"dpright\" data-state=\"used\"",
          "<section class=\"device\" id=\"device-2\">",
          "data-control=\"hat 0\" data-state=\"used\"><b>hat 0</b> left (held at the start, "
          "released at 450 ms)</li>"}},
        {"a mapping made for a bigger pad, and two players on it",
         {{Pad{.mapping = small::replaced(xinput_mapping, "guide:b10", "guide:b14")}},
          presses(1, 0, 1, 100, 0, 50),
          {Pad{.mapping = small::replaced(xinput_mapping, "guide:b10", "guide:b14")}},
          0,
          assignments("begin", {1, 1}),
          assignments("end", {1, 1})},
         {"data-code=\"mapping_mismatch\"><span class=\"severity\">problem</span><a "
          "href=\"#device-1\">Device 1</a>: Device \"Pad\" (instance 1) has a gamepad mapping "
          "that names controls it does not have",
          "data-code=\"players_share_device\"><span class=\"severity\">warning</span><a "
          "href=\"#players\">Players</a>: Players 1 and 2 are assigned the same device, \"Pad\" "
          "(instance 1): their inputs would move together.",
          "<tr class=\"player\"><td>1</td><td>0</td><td><a href=\"#device-1\">Device 1: "
          "Pad</a><br><span class=\"shared\">also assigned to player 2</span>",
          "<tr class=\"player\"><td>2</td>", "also assigned to player 1</span>",
          "<tr class=\"player\"><td>3</td><td>0</td><td>none</td>",
          "data-element=\"a\" data-state=\"used\"",
          "data-element=\"guide\" data-state=\"nowhere\"><title>guide: button 14: the device "
          "has no such control</title>",
          "<li class=\"nowhere\">points nowhere"}},
        {"a short trigger and a ghost press, a stutter, a noisy trigger, and players on the "
         "wrong pad and on a joystick without a mapping",
         {{pad, with(pad, 2), with(pad, 3), with(Pad{.mapping = ""}, 4)},
          merged(merged(merged(squeezes(2, 4, 60, 100), squeezes(5, 2, 100, 1500)),
                        presses(1, 1, 2, 3000, 1000, 15)),
                 merged(swept_with_silences(true, 2), trigger_flicker(5, 500, 80, 3))),
          {pad, with(pad, 2), with(pad, 3), with(Pad{.mapping = ""}, 4)},
          0,
          assignments("begin", {3, 4}),
          assignments("end", {3, 4})},
         {"data-code=\"trigger_short\"", "the left trigger was squeezed 4 times",
          "data-code=\"ghost_press\"",
          "Player 1 is assigned \"Pad\" (instance 3), which sent no input, while \"Pad\" "
          "(instance 1) and \"Pad\" (instance 2), assigned to no player, were used",
          "data-code=\"no_gamepad_mapping\"", "data-code=\"stutter\"",
          "data-code=\"noisy_trigger\"", "<section class=\"device\" id=\"device-1\">",
          "data-element=\"lefttrigger\" data-state=\"worn\"><title>lefttrigger: axis 2 "
          "(lefttrigger): -32768 to 6553, short of its travel; furthest pull 60 %, 4 "
          "squeezes</title>",
          ">up to 60 %</text><text class=\"range\" y=\"18\" text-anchor=\"end\" "
          "x=\"58\">4 squeezes</text>",
          "data-element=\"righttrigger\" data-state=\"used\"",
          "data-element=\"b\" data-state=\"worn\"", "<section class=\"device\" id=\"device-2\">",
          "(median 8 ms apart), silent 6 times for up to 152 ms</dd>",
          "<section class=\"device\" id=\"device-3\">",
          "data-element=\"righttrigger\" data-state=\"noisy\""}},
        {"the event limit reached, and a pad connected late",
         {{pad}, merged(flood, presses(2, 0, 2, 500, 200, 50)), {pad, with(pad, 2)}, 500},
         {"data-code=\"event_limit\"><span class=\"severity\">problem</span>The event limit of "
          "4096 was reached 1598 ms into",
          "data-code=\"connected_late\"", "<section class=\"device\" id=\"device-1\">",
          "<g class=\"marker limit\">", "event limit reached at 1598 ms: nothing recorded after it",
          "<section class=\"device\" id=\"device-2\">", "<g class=\"marker limit\">",
          "<g class=\"marker late\">", "first input at 500 ms: connected during the recording"}},
    };
}

TEST_F(Viewer, PageInABrowser)
{
#ifndef CHROMIUM_PATH
    GTEST_SKIP() << "no Chromium to render the page";
#endif
    for (const PageCase &c : page_cases()) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the viewer opens it. A named stream in this scope could still hold part
        // of the report in its buffer.
        std::ofstream(file("r.jsonl"), std::ios::binary) << text_of(c.recording);
        const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl", "--html", "r.html"});
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
        const std::string dom = rendered(file("r.html"));
        // The first part missing, after the parts before it.
        for (std::size_t i = 0; i < c.dom.size(); ++i) {
            // The check is repeated with one more part each time: the first 1, then the first 2,
            // and so on. The first length that fails tells that part `i` is the missing or
            // misplaced one. Checking the whole list at once would say only that something in it
            // was wrong.
            if (!in_order(dom, {c.dom.begin(), c.dom.begin() + static_cast<long>(i) + 1})) {
                ADD_FAILURE() << c.name << ": expected \"" << c.dom[i]
                              << "\" after the parts before it in:\n"
                              << dom;
                // Once one part is missing, each longer list fails too, so going on would only
                // repeat the whole page in the output.
                break;
            }
        }
        // No script element of any origin may be in the page. This matters most for the pad whose
        // name contains a script tag: unescaped, it would appear here as a real element.
        EXPECT_EQ(dom.find("<script"), std::string::npos) << c.name;
    }
    // Drawn up to the limit, and nothing after it.
    const auto [last_x, limit_x] = last_point_and_limit(read_file(file("r.html")));
    // r.html still holds the page of the last case, the one that reaches the event limit. Its axis
    // line must stop exactly at the marker, since drawing it further would claim knowledge of a
    // time when nothing was recorded.
    EXPECT_EQ(last_x, limit_x);
}

// Measures the gamepad pictures of a page, as the browser laid them out,
// and writes what it finds into the page: a label is told by its element,
// its class and its place in the element, and has the widest box it got in
// any of the pictures, as though every count had its most digits at once.
// A label with no class names its element and fits inside its shape; no
// label lies over another, over a shape it does not name, or off the
// drawing, and every element shows a count or range somewhere.
constexpr char picture_check[] = R"(
const labels = new Map();
const shapes = new Map();
const counted = new Set();
let view;
const pictures = document.querySelectorAll('svg.gamepad');
for (const svg of pictures) {
  view = svg.viewBox.baseVal;
  for (const g of svg.querySelectorAll('g.element')) {
    const element = g.dataset.element;
    shapes.set(element, [...g.querySelectorAll('.shape')].map(shape =>
      shape.tagName == 'circle'
        ? {cx: shape.cx.baseVal.value, cy: shape.cy.baseVal.value, r: shape.r.baseVal.value}
        : shape.getBBox()));
    g.querySelectorAll('text').forEach((text, i) => {
      const kind = text.getAttribute('class');
      if (kind == 'figure' || kind == 'range') counted.add(element);
      const key = element + ' ' + (kind || 'label') + ' ' + i;
      const box = text.getBBox();
      const was = labels.get(key);
      if (!was || box.width > was.box.width) {
        labels.set(key, {key, element, inside: !kind, text: text.textContent, box});
      }
    });
  }
}
const faults = [pictures.length + ' pictures'];
const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x ||
                        a.y + a.height <= b.y || b.y + b.height <= a.y;
const corners = b => [[b.x, b.y], [b.x + b.width, b.y], [b.x, b.y + b.height],
                      [b.x + b.width, b.y + b.height]];
const within = (b, s) => s.r === undefined
  ? b.x >= s.x && b.y >= s.y && b.x + b.width <= s.x + s.width && b.y + b.height <= s.y + s.height
  : corners(b).every(([x, y]) => Math.hypot(x - s.cx, y - s.cy) <= s.r);
const over = (b, s) => s.r === undefined ? !apart(b, s)
  : Math.hypot(Math.max(b.x - s.cx, 0, s.cx - b.x - b.width),
               Math.max(b.y - s.cy, 0, s.cy - b.y - b.height)) < s.r;
const all = [...labels.values()];
const name = label => '"' + label.text + '" (' + label.key + ')';
all.forEach((label, i) => {
  if (!within(label.box, view)) faults.push(name(label) + ' leaves the drawing');
  if (label.inside && !shapes.get(label.element).some(shape => within(label.box, shape))) {
    faults.push(name(label) + ' does not fit its shape');
  }
  for (const [element, its] of shapes) {
    if (!(label.inside && element == label.element) && its.some(shape => over(label.box, shape))) {
      faults.push(name(label) + ' lies over ' + element);
    }
  }
  for (const other of all.slice(i + 1)) {
    if (!apart(label.box, other.box)) faults.push(name(label) + ' lies over ' + name(other));
  }
});
for (const element of shapes.keys()) {
  if (!counted.has(element)) faults.push(element + ' shows no count or range');
}
document.getElementById('faults').textContent = faults.join('\n');
)";

// The picture of a pad with every element SDL knows, the D-pad on buttons
// so that each direction counts its presses, in a browser: in one report
// after another each button is pressed the most times a report holds, a
// trigger squeezed as often, and each stick swept end to end.
TEST_F(Viewer, PictureLabelsKeepApart)
{
#ifndef CHROMIUM_PATH
    GTEST_SKIP() << "no Chromium to render the page";
#endif
    using namespace report_builder;
    // The hat bindings are swapped for buttons 11 to 14 and the extra elements take 15 to 25,
    // which makes 26 buttons, 0 to 25, and no hat. The replaced text must match the mapping
    // exactly, and the button list has to be as long as the highest number used, plus one.
    const Pad pad{.mapping = small::replaced(xinput_mapping,
                                             "dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,",
                                             "dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,") +
                             "misc1:b15,paddle1:b16,paddle2:b17,paddle3:b18,paddle4:b19,"
                             "touchpad:b20,misc2:b21,misc3:b22,misc4:b23,misc5:b24,misc6:b25,",
                  .buttons = std::vector<int>(26, 0),
                  .hats = {}};
    // A press and a squeeze are two events each; the sticks take 8.
    constexpr int most = (INPUT_REPORT_MAX_EVENTS - 8) / 4;
    std::string style;
    std::string pictures;
    // One report cannot give each button the highest count, so each gets its own. `most` is (4096
    // - 8) / 4 = 1022: 1022 presses and 1022 squeezes at two events each, plus 8 for the sticks,
    // fill the report to 4096. One more press would go over the limit.
    for (unsigned button = 0; button < pad.buttons.size(); ++button) {
        std::vector<Input> others;
        // Even buttons go with the left trigger on axis 2 and odd ones with the right trigger on
        // axis 5, so over the 26 reports both triggers show their longest label.
        const unsigned trigger = button % 2 ? 5 : 2;
        // Each turn is one full pull and one full release. The last release falls at 12 + 2 * 1021
        // = 2054 ms, well before the stick events at 5000, so the order of the merged inputs is
        // clear.
        for (unsigned i = 0; i < most; ++i) {
            others.push_back({11 + 2 * i, "axis", 1, trigger, 32767});
            others.push_back({12 + 2 * i, "axis", 1, trigger, -32768});
        }
        // Two extremes for each of the four stick axes are the 8 events set aside in `most`. They
        // give the range labels their widest numbers, -32768 and 32767.
        for (const unsigned axis : {0U, 1U, 3U, 4U}) {
            others.push_back({5000, "axis", 1, axis, -32768});
            others.push_back({5001, "axis", 1, axis, 32767});
        }
        std::ofstream(file("r.jsonl"), std::ios::binary)
            << text_of({{pad}, merged(presses(1, button, most, 10, 2, 1), others), {pad}});
        const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl", "--html", "r.html"});
        ASSERT_EQ(result.status, 0) << "button " << button << ": " << result.out << result.err;
        const std::string page = read_file(file("r.html"));
        const std::size_t from = page.find("<svg class=\"gamepad\"");
        ASSERT_NE(from, std::string::npos) << "button " << button;
        // Cuts out the picture from its opening tag up to and including the first `</svg>` after
        // it; 6 is the length of that closing tag. The pictures are put one after another into a
        // single page, so the browser starts once and not 26 times.
        pictures += page.substr(from, page.find("</svg>", from) + 6 - from);
        // The labels' sizes depend on the stylesheet, so the pictures have to be measured with the
        // page's own. Each turn overwrites `style`, as one copy is enough; 8 is the length of
        // `</style>`.
        style = page.substr(page.find("<style>"), page.find("</style>") + 8 - page.find("<style>"));
    }
    // The order in the body matters. The script runs as soon as the parser reaches it, so the
    // pictures it measures and the `faults` element it writes to must already stand before it.
    std::ofstream(file("pictures.html"), std::ios::binary)
        << "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" << style << "</head><body>"
        << pictures << "<pre id=\"faults\"></pre><script>" << picture_check
        << "</script></body></html>";
    const std::string dom = rendered(file("pictures.html"));
    const std::string head = "<pre id=\"faults\">";
    const std::size_t from = dom.find(head);
    ASSERT_NE(from, std::string::npos) << dom;
    // The script's first line is the number of pictures it found, and faults follow on lines of
    // their own. Comparing the whole text with "26 pictures" therefore fails on any fault, and
    // also when the script did not run or found fewer pictures, since the element would then be
    // empty or hold another number.
    EXPECT_EQ(dom.substr(from + head.size(), dom.find("</pre>", from) - from - head.size()),
              std::to_string(pad.buttons.size()) + " pictures");
}

// Every class the page gives a part has a rule in its stylesheet, but those
// that only name a part for a reader of the page: a class misspelt, or
// renamed on one side only, leaves its part drawn without its colour.
TEST_F(Viewer, EveryClassOnThePageHasAStyle)
{
    // Classes that may go without a rule. A new class in the page needs either a rule in the
    // stylesheet or an entry here; an entry for a class that was meant to be styled would hide the
    // very slip this test looks for.
    const std::set<std::string> names_only = {"control", "device",  "label",  "name",
                                              "player",  "players", "rebound"};
    for (const PageCase &c : page_cases()) {
        std::ofstream(file("r.jsonl"), std::ios::binary) << text_of(c.recording);
        const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl", "--html", "r.html"});
        ASSERT_EQ(result.status, 0) << c.name << ": " << result.err;
        const std::string page = read_file(file("r.html"));
        const std::size_t style_end = page.find("</style>");
        ASSERT_NE(style_end, std::string::npos) << c.name;
        // The classes the stylesheet's selectors name: ".used .shape" names two.
        std::set<std::string> styled;
        // The cast is needed because the page holds UTF-8: where char is signed, bytes from 0x80
        // up are negative, and isalnum is undefined for negative values other than EOF.
        const auto name_char = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        };
        // Walks from dot to dot through the stylesheet. The position is moved past the dot and
        // then past the name, so each search starts after the last name and the loop always
        // advances.
        for (std::size_t at = page.find('.', page.find("<style>")); at < style_end;
             at = page.find('.', at)) {
            const std::size_t from = ++at;
            while (name_char(page[at])) {
                ++at;
            }
            // A class name starts with a letter here, which leaves out the dots of decimal
            // numbers: "0.5em" would otherwise yield a class "5em". Names from other dotted text
            // would only add to the styled set.
            if (at > from && std::isalpha(static_cast<unsigned char>(page[from]))) {
                styled.insert(page.substr(from, at - from));
            }
        }
        std::set<std::string> unstyled;
        // The search starts at the end of the stylesheet, so only attributes of the drawn page are
        // read. 7 is the length of `class="`, which puts `at` on the first character of the value.
        for (std::size_t at = page.find("class=\"", style_end); at != std::string::npos;
             at = page.find("class=\"", at)) {
            at += 7;
            std::istringstream classes(page.substr(at, page.find('"', at) - at));
            // An attribute can name more than one class. Splitting at white space turns "marker
            // limit" into two names, and each must have its own rule or exception.
            for (std::string each; classes >> each;) {
                if (!styled.contains(each) && !names_only.contains(each)) {
                    unstyled.insert(each);
                }
            }
        }
        // googletest evaluates the streamed message only when the check fails. The set is then not
        // empty, which is what makes taking its first element and subtracting 1 from its size
        // valid here.
        EXPECT_TRUE(unstyled.empty()) << c.name << ": no style for class \"" << *unstyled.begin()
                                      << "\" and " << unstyled.size() - 1 << " more";
    }
}

// The page heads with the summary's words for the window and the events: one
// event is "1 event", and a header that could not be read leaves the window
// unknown.
TEST_F(Viewer, PageHeadLine)
{
    // The second report has its header's key renamed, so the first line cannot be used. The finish
    // time, the counts and the devices come from other lines and must still be shown; just the
    // window turns into "unknown".
    const struct {
        const char *name;
        std::string report;
        std::string head;
    } cases[] = {
        {"one event", whole,
         "<p>Window 1000 ms, finished after 1003 ms; 1 event, 0 dropped; 1 device.</p>"},
        {"an unreadable header", replaced(whole, "\"schema\"", "\"schemaX\""),
         "<p>Window unknown, finished after 1003 ms; 1 event, 0 dropped; 1 device.</p>"},
    };
    for (const auto &c : cases) {
        std::ofstream(file("r.jsonl"), std::ios::binary) << c.report;
        // The exit status is left unchecked on purpose: the report with the unreadable header is
        // invalid and ends with status 1, yet its page must be written all the same.
        run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl", "--html", "r.html"});
        const std::string page = read_file(file("r.html"));
        EXPECT_NE(page.find(c.head), std::string::npos)
            << c.name << ": expected \"" << c.head << "\" in:\n"
            << page;
    }
}

// Each way a run can end, as a user runs it.
TEST_F(Viewer, ExitStatuses)
{
    std::ofstream(file("valid.jsonl"), std::ios::binary) << whole;
    std::ofstream(file("unfinished.jsonl"), std::ios::binary) << header;
    std::ofstream(file("invalid.jsonl"), std::ios::binary) << whole + "\n";
    // A folder whose name looks like a report: opening it must end as "Is a directory" and not as
    // an empty report. The table also uses it as the folder for a page.
    std::filesystem::create_directory(file("folder.jsonl"));
    std::ofstream(file("no-header.jsonl"), std::ios::binary)
        << replaced(whole, "\"schema\"", "\"schemaX\"");
    // Status 0 is a complete report, 1 an invalid one, 2 an unfinished one, and 3 a wrong call or
    // a file that cannot be read or written. With several reports the number alone does not
    // decide: valid, invalid and unfinished together give 1, so invalid outranks unfinished. Where
    // only the page fails, as for nowhere/page.html, the summary must still be printed.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err; // what standard error starts with; empty: nothing on it
        std::string out; // a part of standard output; empty: nothing on it
    } cases[] = {
        {{"valid.jsonl"}, 0, "", "Report: valid and finished."},
        {{"unfinished.jsonl"}, 2, "", "Report: UNFINISHED"},
        {{"invalid.jsonl"},
         1,
         "invalid.jsonl: Report: INVALID, line 10: an empty line.\n",
         "What could be read is summarised below, without the 1 line that could not be read."},
        {{"no-header.jsonl"},
         1,
         "no-header.jsonl: Report: INVALID, line 1:",
         "Window: unknown, finished after 1003 ms; 1 event, 0 dropped."},
        {{"missing.jsonl"},
         3,
         "Cannot read report: missing.jsonl: No such file or directory\n",
         ""},
        {{"folder.jsonl"}, 3, "Cannot read report: folder.jsonl: Is a directory\n", ""},
        {{"valid.jsonl", "invalid.jsonl", "unfinished.jsonl"},
         1,
         "invalid.jsonl",
         "== valid.jsonl =="},
        {{"valid.jsonl", "--html", "./valid.jsonl"},
         3,
         "Cannot write page: ./valid.jsonl is the report itself\n",
         ""},
        {{"valid.jsonl", "--html", "folder.jsonl/page.html"}, 0, "", "valid and finished"},
        {{"valid.jsonl", "--html", "nowhere/page.html"},
         3,
         "Cannot write page: nowhere/page.html: No such file or directory\n",
         "Report: valid and finished."},
        {{"--help"}, 0, "", "Usage: input_report_view [--json] REPORT..."},
        {{}, 3, "input_report_view: no report named\nUsage:", ""},
        {{"-x", "valid.jsonl"}, 3, "input_report_view: unknown option -x\nUsage:", ""},
        {{"valid.jsonl", "invalid.jsonl", "--html", "p.html"},
         3,
         "input_report_view: --html takes one report\n",
         ""},
    };
    for (const auto &c : cases) {
        const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, c.args);
        // front() on an empty list is undefined, and one case runs the viewer without arguments.
        const std::string named = c.args.empty() ? "no arguments" : c.args.front();
        EXPECT_EQ(result.status, c.status) << named << ": " << result.err;
        // An empty expectation is a check of its own: the stream must be silent. Falling through
        // to the prefix comparison would accept any text, because an empty prefix matches
        // everything.
        if (c.err.empty()) {
            EXPECT_EQ(result.err, "") << named;
        } else {
            EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << named;
        }
        if (c.out.empty()) {
            EXPECT_EQ(result.out, "") << named;
        } else {
            EXPECT_NE(result.out.find(c.out), std::string::npos)
                << "expected \"" << c.out << "\" in:\n"
                << result.out;
        }
    }
    // One case names the report itself as the page, spelt "./valid.jsonl". The viewer must see
    // that both paths are one file before it opens the page for writing, since opening it would
    // already empty the report.
    EXPECT_EQ(read_file(file("valid.jsonl")), whole) << "the report was written over";
}

// One JSON document a line, one line a report, readable by a JSON parser.
TEST_F(Viewer, JsonLines)
{
    std::ofstream(file("valid.jsonl"), std::ios::binary) << whole;
    std::ofstream(file("invalid.jsonl"), std::ios::binary) << whole + "\n";
    // "missing" is not created. It makes the whole run end in status 3, above the 1 of the invalid
    // report, but the reports before it must still get their documents.
    const Outcome result =
        run(INPUT_REPORT_VIEW_PATH, dir, {"--json", "valid.jsonl", "invalid.jsonl", "missing"});
    EXPECT_EQ(result.status, 3) << result.err;
    std::vector<json> documents;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        // With its last argument false, parse returns a discarded value on bad input and does not
        // throw. The assertion on the next line then stops the test before any member of such a
        // value is looked up.
        documents.push_back(json::parse(line, nullptr, false));
        ASSERT_FALSE(documents.back().is_discarded()) << line;
    }
    // The unreadable report counts too: it gets a document with the verdict "unreadable" and the
    // system's reason, so a reader can match documents to the reports named on the command line.
    ASSERT_EQ(documents.size(), 3u) << result.out;
    const json &valid = documents[0];
    EXPECT_EQ(valid["report"], "valid.jsonl");
    EXPECT_EQ(valid["verdict"], "valid");
    EXPECT_EQ(valid["problems"], json::array());
    EXPECT_EQ(valid["devices"][0]["name"], "Pad");
    EXPECT_EQ(valid["devices"][0]["presence"], "start_and_end");
    EXPECT_EQ(valid["devices"][0]["used"][0]["label"], "button 0");
    EXPECT_EQ(valid["devices"][0]["used"][0]["presses"], 1);
    EXPECT_EQ(valid["findings"], json::array());
    const json &invalid = documents[1];
    EXPECT_EQ(invalid["verdict"], "invalid");
    EXPECT_EQ(invalid["problems"][0]["line"], 10);
    EXPECT_EQ(invalid["problems"][0]["problem"], "an empty line");
    EXPECT_EQ(invalid["lines_skipped"], 1);
    // The empty line comes after all the useful ones, so the device read before it must still be
    // listed.
    EXPECT_EQ(invalid["devices"].size(), 1u);
    EXPECT_EQ(documents[2]["verdict"], "unreadable");
    EXPECT_EQ(documents[2]["problems"][0]["problem"], "No such file or directory");
}

// Each finding carries its advice for the player in all three outputs: under
// it in the summary and on the page, and as a member in --json.
TEST_F(Viewer, EachFindingWithItsAdvice)
{
    const report_builder::Pad drifting = report_builder::axes({}, {9000, 0, -32768, 0, 0, -32768});
    // The same pad is the start and the end state, with no input in between. Its first axis rests
    // at 9000 both times, beyond the dead zone of 7849, and never comes back, which is enough for
    // a stick drift finding.
    std::ofstream(file("drift.jsonl"), std::ios::binary)
        << report_builder::text_of({.start = {drifting}, .inputs = {}, .end = {drifting}});
    const std::string advice = "Recalibrate the stick in the system's controller settings";

    const Outcome summary = run(INPUT_REPORT_VIEW_PATH, dir, {"drift.jsonl", "--html", "p.html"});
    // The leading newline and four spaces are part of the check: the advice must stand on its own
    // line, indented under the finding it belongs to.
    EXPECT_TRUE(
        in_order(summary.out, {"Findings:\n  - ", "rested at 9000", "\n    Advice: " + advice}))
        << summary.out;
    // This reads the file as written, so the apostrophe in "system's" is looked for as the entity
    // &#39;. In a browser's output it would be a plain apostrophe.
    EXPECT_TRUE(in_order(read_file(file("p.html")),
                         {"data-code=\"stick_drift\"", "<div class=\"advice\">Advice: Recalibrate "
                                                       "the stick in the system&#39;s controller"}))
        << read_file(file("p.html"));
    const Outcome document = run(INPUT_REPORT_VIEW_PATH, dir, {"--json", "drift.jsonl"});
    const json finding = json::parse(document.out)["findings"][0];
    EXPECT_EQ(finding["code"], "stick_drift");
    // rfind with a start position of 0 can match only at the very beginning, so a result of 0
    // means that the advice starts with this text. What follows it may change freely.
    EXPECT_EQ(finding["advice"].get<std::string>().rfind(advice, 0), 0u) << finding;
}

// What the page shows of players and controls, --json gives too: each
// player's device and changed bindings, each trigger's pull, the longest
// gaps of a stutter, which axes are digital, and a hat's positions with the
// one it held at the start.
TEST_F(Viewer, JsonPlayersTriggersAndGaps)
{
    using namespace report_builder;
    const Pad pad;
    // The two devices carry separate matters: the squeezes are on device 1, axis 2, and the
    // silences on device 2. The end assignments differ from the begin ones in a single key, 4 to
    // 30, for the changed binding.
    std::ofstream(file("r.jsonl"), std::ios::binary)
        << text_of({{pad, with(pad, 2)},
                    merged(squeezes(2, 4, 60, 100), swept_with_silences(true, 2)),
                    {pad, with(pad, 2)},
                    0,
                    assignments("begin", {1, 999}),
                    assignments("end", {1, 999}, "A", 30)});
    const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"--json", "r.jsonl"});
    EXPECT_EQ(result.status, 0) << result.err;
    const json document = json::parse(result.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << result.out;
    const json &players = document["players"];
    // The document lists all 8 player slots, although the report assigns only the first two.
    ASSERT_EQ(players.size(), 8u) << result.out;
    EXPECT_EQ(players[0]["instance"], 1);
    EXPECT_EQ(players[0]["listed"], true);
    // "instance" is SDL's number from the report, while "device" is the position in the viewer's
    // own list, counted from 1. For a player whose instance is not listed there is no such
    // position, so it must be null.
    EXPECT_EQ(players[0]["device"], 1);
    EXPECT_EQ(players[0]["guid"], "");
    EXPECT_EQ(players[0]["changed_bindings"],
              json::parse(R"([{"slot":0,"before":{"keyboard":"A","key_value":4,"gamepad":"A",)"
                          R"("pad_value":0},"after":{"keyboard":"A","key_value":30,)"
                          R"("gamepad":"A","pad_value":0}}])"));
    EXPECT_EQ(players[1]["instance"], 999);
    EXPECT_EQ(players[1]["listed"], false);
    EXPECT_EQ(players[1]["device"], nullptr);
    EXPECT_EQ(document["devices"][0]["triggers"],
              json::parse(R"([{"element":"lefttrigger","axis":2,"furthest_percent":60,)"
                          R"("squeezes":4}])"));
    EXPECT_EQ(document["devices"][1]["update_gap_ms"], 8);
    // The longest gaps come first, not in the order they happened. "hitches" counts all 6
    // silences, whereas this list holds just the three longest.
    EXPECT_EQ(document["devices"][1]["update_longest_gaps_ms"], json::parse("[152,144,120]"));
    EXPECT_EQ(document["devices"][1]["hitches"], 6);

    // A report without assignments has no players to show, and `players` must read as null instead
    // of a list of empty slots. Looking up a member that is absent also gives null here, so
    // leaving it out would satisfy the check as well.
    std::ofstream(file("r.jsonl"), std::ios::binary) << text_of({{pad}, {}, {pad}});
    EXPECT_EQ(json::parse(run(INPUT_REPORT_VIEW_PATH, dir, {"--json", "r.jsonl"}).out)["players"],
              nullptr);

    // An arcade stick's x, only at its ends and centre, beside an analogue y.
    std::ofstream(file("r.jsonl"), std::ios::binary) << text_of(
        {{pad},
         {{100, "axis", 1, 0, 32767}, {200, "axis", 1, 0, 0}, {300, "axis", 1, 1, 20000}},
         {axes(pad, {0, 20000, -32768, 0, 0, -32768})}});
    // `used` is a copy. The parsed document is a temporary that is gone after this statement, so a
    // reference into it would be left dangling.
    const json used = json::parse(
        run(INPUT_REPORT_VIEW_PATH, dir, {"--json", "r.jsonl"}).out)["devices"][0]["used"];
    ASSERT_EQ(used.size(), 2u) << used;
    // Axis 0 only ever had the values 32767 and 0, an end and the centre, which is what makes it
    // digital. Axis 1 stopped at 20000, between the two, and a single such value is enough to make
    // it analogue.
    EXPECT_EQ(used[0]["digital"], true) << used;
    EXPECT_EQ(used[1]["digital"], false) << used;

    // A hat held up at the start, released, then pushed right.
    std::ofstream(file("r.jsonl"), std::ios::binary)
        << text_of({{Pad{.hats = {SDL_HAT_UP}}},
                    {{100, "hat", 1, 0, SDL_HAT_CENTERED}, {200, "hat", 1, 0, SDL_HAT_RIGHT}},
                    {Pad{.hats = {SDL_HAT_RIGHT}}}});
    const json hat = json::parse(
        run(INPUT_REPORT_VIEW_PATH, dir, {"--json", "r.jsonl"}).out)["devices"][0]["used"];
    // "up" comes from the start snapshot alone, as no event reports it, and the centred position
    // is not listed. The raw strings need the delimiter x because the label ends in `)"`, which
    // would close a plain raw string in the middle of the JSON.
    EXPECT_EQ(hat, json::parse(R"x([{"control":"hat","index":0,)x"
                               R"x("label":"hat 0 (dpdown/dpleft/dpright/dpup)",)x"
                               R"x("positions":["up","right"],"held_at_start":"up"}])x"))
        << hat;
}

#ifdef SUPPORT_DOC_PATH
// The support page's jq line for a desk, run as it stands on the viewer's
// --json: a report with two drifting sticks is named once, a report
// without drift and one that cannot be read not at all.
TEST_F(Viewer, SupportPageTriageExample)
{
    std::ifstream in(SUPPORT_DOC_PATH, std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(in), {}};
    // The newline in front ties the match to the start of a line, so the command is not found
    // inside a sentence. `at + 1` below skips that newline, and the command runs to the end of its
    // line; an example that spans several lines would be cut off.
    const std::size_t at = page.find("\ninput_report_view --json reports/*.jsonl | jq ");
    ASSERT_NE(at, std::string::npos) << "no triage example on the support page";
    const std::string command = page.substr(at + 1, page.find('\n', at + 1) - at - 1);

    // Creates both `reports` and, inside it, a folder whose name ends in .jsonl. The shell's
    // pattern picks it up like a report, but the viewer cannot read it as one.
    std::filesystem::create_directories(file("reports/unreadable.jsonl"));
    // Both sticks off centre, on a gamepad.
    const report_builder::Pad drifting =
        report_builder::axes({}, {9000, 0, -32768, 9000, 0, -32768});
    std::ofstream(file("reports/drift.jsonl"), std::ios::binary)
        << report_builder::text_of({.start = {drifting}, .inputs = {}, .end = {drifting}});
    std::ofstream(file("reports/fine.jsonl"), std::ios::binary) << whole;
    // The documented command calls the viewer by its bare name, so the folder of the program under
    // test goes first in PATH. The old PATH is kept after it, because the shell still has to find
    // jq.
    const std::string viewer_dir =
        std::filesystem::path(INPUT_REPORT_VIEW_PATH).parent_path().string();
    const Outcome result =
        run("/bin/sh", dir, {"-c", "PATH='" + viewer_dir + "':\"$PATH\"; " + command});
    // The shell gives a pipeline the status of its last command. A failure of the viewer, which it
    // reports for the unreadable entry, does not show up here; the check is that the filter ran to
    // its end.
    EXPECT_EQ(result.status, 0) << command << "\n" << result.err;
    // The newline after the name and the exact comparison make sure that the report is named once,
    // although both of its sticks drift, and that neither of the other two entries appears.
    EXPECT_EQ(result.out, "\"reports/drift.jsonl\"\n") << command;
}
#endif

// Output that cannot be written is no success: the summary, the document
// and the page to a device that is always full each end in status 3, with
// the reason.
TEST_F(Viewer, OutputThatCannotBeWritten)
{
    std::ofstream(file("valid.jsonl"), std::ios::binary) << whole;
    // A summary longer than the standard output's buffer fails before its end.
    std::ofstream(file("many.jsonl"), std::ios::binary) << [] {
        // 200 pads with different instances make a summary and a document long enough to be
        // written out in part before the viewer ends, so a write in the middle fails and not just
        // the final flush. The end state equals the start state, so no pad counts as disconnected.
        report_builder::Recording recording;
        for (unsigned i = 1; i <= 200; ++i) {
            recording.start.push_back(report_builder::with(report_builder::Pad{}, i));
        }
        recording.end = recording.start;
        return report_builder::text_of(recording);
    }();
    const std::string full = "Cannot write output: No space left on device\n";
    // With two reports the reason is expected twice, once for each summary that could not be
    // written. The page case leaves standard output working and fills only the page's device, to
    // check that the page's failure counts by itself.
    const struct {
        std::vector<std::string> args;
        bool stdout_full;
        std::string err;
    } cases[] = {
        {{"valid.jsonl"}, true, full},
        {{"many.jsonl"}, true, full},
        {{"--json", "valid.jsonl"}, true, full},
        {{"--json", "many.jsonl"}, true, full},
        {{"valid.jsonl", "many.jsonl"}, true, full + full},
        {{"valid.jsonl", "--html", "/dev/full"},
         false,
         "Cannot write page: /dev/full: No space left on device\n"},
    };
    for (const auto &c : cases) {
        // `sh -c` gives the first argument after the script to $0 and the others to "$@", so the
        // viewer's path becomes the command. exec replaces the shell with the viewer, so the
        // status seen is the viewer's own, and the quotes keep each argument whole.
        std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" >/dev/full",
                                         INPUT_REPORT_VIEW_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome result =
            c.stdout_full ? run("/bin/sh", dir, args) : run(INPUT_REPORT_VIEW_PATH, dir, c.args);
        const std::string named = c.args.front() + " " + c.args.back();
        EXPECT_EQ(result.status, 3) << named << ": " << result.err;
        EXPECT_EQ(result.err, c.err) << named;
    }
}

// Characters that reorder text are written as JSON's escapes, which a JSON
// reader decodes to the same name; the raw characters never reach a
// terminal.
TEST_F(Viewer, JsonEscapesWhatReordersText)
{
    const struct {
        const char *name;
        std::string escaped; // as the report and the document write it
        std::string text;    // as a JSON reader decodes it
    } cases[] = {
        {"right-to-left override", "\\u202e", "\xe2\x80\xae"},
        {"left-to-right mark", "\\u200e", "\xe2\x80\x8e"},
        {"right-to-left embedding", "\\u202b", "\xe2\x80\xab"},
        {"first strong isolate", "\\u2068", "\xe2\x81\xa8"},
        {"pop directional isolate", "\\u2069", "\xe2\x81\xa9"},
        {"Arabic letter mark", "\\u061c", "\xd8\x9c"},
    };
    for (const auto &c : cases) {
        // The escape is placed in the report as JSON text, so the viewer reads the real character
        // from it. Its output is then checked three ways: the raw bytes are absent, the escape is
        // present in the same lower-case form, and a parser gets the original name back.
        report_builder::Pad pad{.name = "Pad" + c.escaped + "exe"};
        std::ofstream(file("r.jsonl"), std::ios::binary)
            << report_builder::text_of({{pad}, {}, {pad}});
        const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"--json", "r.jsonl"});
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
        EXPECT_EQ(result.out.find(c.text), std::string::npos) << c.name << ": " << result.out;
        EXPECT_NE(result.out.find("\"Pad" + c.escaped + "exe\""), std::string::npos)
            << c.name << ": " << result.out;
        const json document = json::parse(result.out, nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << c.name << ": " << result.out;
        EXPECT_EQ(document["devices"][0]["name"], "Pad" + c.text + "exe") << c.name;
    }
}

// A device that lists the most controls SDL counts, and used none: its page
// draws the controls of a pad and a line for the rest, a small multiple of
// the report rather than a row and a cell for each of 196605 controls.
TEST_F(Viewer, PageOfADeviceWithTheMostControls)
{
    // 0xFFFF is 65535, and one list each for axes, buttons and hats makes the 196605 controls.
    const std::vector<int> most(0xFFFF, 0);
    // Both forms are tried because they take different routes to the page: a mapped pad gets a
    // picture, while an unmapped one gets a list of controls that needs its own cut-off.
    for (const bool mapped : {false, true}) {
        report_builder::Pad pad{.axes = most, .buttons = most, .hats = most};
        if (!mapped) {
            pad.mapping.clear();
        }
        // Button 200 lies past the first 32 of its kind, so it can be on the page only because it
        // was used.
        std::ofstream(file("r.jsonl"), std::ios::binary)
            << report_builder::text_of({{pad}, {{100, "button", 1, 200, 1}}, {pad}});
        const Outcome result = run(INPUT_REPORT_VIEW_PATH, dir, {"r.jsonl", "--html", "r.html"});
        EXPECT_EQ(result.status, 0) << result.err;
        const auto report = std::filesystem::file_size(file("r.jsonl"));
        const std::string page = read_file(file("r.html"));
        // The picture, the timeline and the summary in it name the controls
        // used and the first few idle ones of each kind: a page smaller than
        // the report, where a row for each control made a hundred times it,
        // and a list of every idle control in the summary three times.
        EXPECT_LT(page.size(), report) << "mapped " << mapped << ": a page of " << page.size()
                                       << " bytes for a report of " << report;
        // Of the 196605 controls the first 32 of each of the three kinds are drawn, 96 in all, and
        // button 200 as well: 196605 - 97 = 196508 are left for the closing line.
        EXPECT_TRUE(in_order(page, {"<svg class=\"timeline\"", "button 200",
                                    "Not drawn: 196508 controls that never changed, past the "
                                    "first 32 of each kind"}))
            << "mapped " << mapped;
        if (!mapped) {
            EXPECT_TRUE(in_order(page, {"<ul class=\"controls\">",
                                        "data-control=\"button 200\" data-state=\"used\"",
                                        "Not shown: 196508 controls never touched, past the first "
                                        "32 of each kind"}));
        }
    }
}

// A report's path is the one text the viewer prints that the reader has not
// read. Each byte of it that starts no UTF-8 sequence, by RFC 3629's strict
// rules, becomes U+FFFD in the summary and in --json, so both stay UTF-8.
TEST_F(Viewer, PathsThatAreNotUtf8)
{
    const std::string fffd = "\xef\xbf\xbd";
    // One replacement stands for each bad byte, not for each bad sequence: the two bytes of a
    // snowman cut short give two. In the form cut short by a letter, the x that ends it is a good
    // character and must be kept. The last entry goes up to U+10FFFF, the highest valid character,
    // and must come through unchanged.
    const struct {
        const char *name;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"an overlong '/'", "\xc0\xaf", fffd + fffd},
        {"an overlong three-byte form", "\xe0\x80\xaf", fffd + fffd + fffd},
        {"a surrogate", "\xed\xa0\x80", fffd + fffd + fffd},
        {"above U+10FFFF", "\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"a sequence cut short at the end", "\xe2\x98", fffd + fffd},
        {"a sequence cut short by a letter", "\xf0\x9f\x98x", fffd + fffd + fffd + "x"},
        {"a lone continuation byte", "\x80", fffd},
        {"e acute, a snowman, an emoji and U+10FFFF",
         "\xc3\xa9\xe2\x98\x83\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf",
         "\xc3\xa9\xe2\x98\x83\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
    };
    std::ofstream(file("valid.jsonl"), std::ios::binary) << whole;
    for (const auto &c : cases) {
        // No extension is added, so that a sequence cut short really is the end of the path. The
        // file system has to accept names that are not UTF-8, as those on Linux do for any byte
        // except a slash and zero.
        const std::string name = "r" + c.bytes;
        std::ofstream(file(name), std::ios::binary) << whole;
        const Outcome described = run(INPUT_REPORT_VIEW_PATH, dir, {"--json", name});
        EXPECT_EQ(described.status, 0) << c.name << ": " << described.err;
        // The parser refuses a document that is not UTF-8.
        const json document = json::parse(described.out, nullptr, false);
        // A single bad byte left in the path makes the parser discard the whole document, so this
        // check covers the output as a whole and the comparison below only the name.
        ASSERT_FALSE(document.is_discarded()) << c.name << ": " << described.out;
        EXPECT_EQ(document["report"], "r" + c.shown) << c.name;
        // The heading with the path is looked for in a run of two reports, with the odd name
        // second. That is why the expected text starts with a newline: the summary of the first
        // report comes before it.
        const Outcome summarised = run(INPUT_REPORT_VIEW_PATH, dir, {"valid.jsonl", name});
        EXPECT_EQ(summarised.status, 0) << c.name << ": " << summarised.err;
        EXPECT_NE(summarised.out.find("\n== r" + c.shown + " ==\n"), std::string::npos)
            << c.name << ": " << summarised.out;
    }
}

} // namespace

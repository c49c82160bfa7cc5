// The launcher's assignments and bindings at the start and the finish.

#include "report_file.h"

#include <cstring>
#include <memory>

namespace {

using Assignments = SdlTest;

// A model whose every value tells its player and slot.
std::unique_ptr<launcher_input_model> numbered_model()
{
    auto model = std::make_unique<launcher_input_model>();
    std::memset(model.get(), 0, sizeof *model);
    for (int p = 0; p < LAUNCHER_INPUT_PLAYERS; ++p) {
        // The sources run from -1 upwards, so the first player also covers a negative number.
        model->source[p] = p - 1;
        // These values lie above 2147483647, the largest signed 32-bit number. A writer that
        // printed them as signed would turn 4000000000 into -294967296.
        model->instance[p] = 4000000000u + static_cast<unsigned>(p);
        std::snprintf(model->name[p], sizeof model->name[p], "Pad %d", p + 1);
        // Four fixed characters and 28 padded digits make 32 characters, with the player index at
        // the end.
        std::snprintf(model->guid[p], sizeof model->guid[p], "0300%028d", p);
        for (int s = 0; s < LAUNCHER_INPUT_SLOTS; ++s) {
            std::snprintf(model->keyboard[p][s], sizeof model->keyboard[p][s], "Key %d.%d", p, s);
            std::snprintf(model->gamepad[p][s], sizeof model->gamepad[p][s], "Pad %d.%d", p, s);
            // Key values are negated so that swapped fields show up: player index 2, slot 5 gives
            // -205 here and 205 for the pad. With 24 slots to a player, steps of 100 keep the
            // numbers from overlapping. Only index 0, slot 0 has the same value, 0, in both.
            model->key_value[p][s] = -(p * 100 + s);
            model->pad_value[p][s] = p * 100 + s;
        }
    }
    return model;
}

// Checks the start line twice, first as raw text and then parsed together with the end line. The
// model is not changed between start and stop, so both lines must carry the same players.
TEST_F(Assignments, EveryPlayerAndSlotInOrder)
{
    const auto model = numbered_model();
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), model.get(), nullptr, nullptr, 1000),
        1);
    launcher_input_report_stop(model.get());

    const std::vector<std::string> lines = read_lines(file("r"));
    // Raw text pins the spacing and the exact digits, which parsing would lose. The fragment stops
    // after slot 1; the loops below go through the remaining slots.
    EXPECT_NE(
        lines.at(2).find(
            R"({"kind":"assignments","phase":"begin","model_available":true,"players":[)"
            R"({"player":1,"source":-1,"instance":4000000000,"name":"Pad 1",)"
            R"("guid":"03000000000000000000000000000000","bindings":[)"
            R"({"slot":0,"keyboard":"Key 0.0","gamepad":"Pad 0.0","key_value":0,"pad_value":0},)"
            R"({"slot":1,"keyboard":"Key 0.1","gamepad":"Pad 0.1","key_value":-1,"pad_value":1},)"),
        std::string::npos)
        << lines.at(2);

    const std::vector<json> both = of_kind(read_report(file("r")), "assignments");
    ASSERT_EQ(both.size(), 2u);
    for (const json &line : both) {
        EXPECT_EQ(keys(line),
                  (std::vector<std::string>{"kind", "phase", "model_available", "players"}));
        EXPECT_EQ(line["model_available"], true);
        // The sizes are written as plain numbers, so a changed player or slot count fails here.
        // The assertion also stops the test before the loop can index past the array.
        ASSERT_EQ(line["players"].size(), 8u);
        for (int p = 0; p < 8; ++p) {
            const json &player = line["players"][p];
            EXPECT_EQ(keys(player), (std::vector<std::string>{"player", "source", "instance",
                                                              "name", "guid", "bindings"}));
            EXPECT_EQ(player["player"], p + 1);
            EXPECT_EQ(player["source"], p - 1);
            EXPECT_EQ(player["instance"], 4000000000u + p);
            EXPECT_EQ(player["name"], "Pad " + std::to_string(p + 1));
            ASSERT_EQ(player["bindings"].size(), 24u);
            for (int s = 0; s < 24; ++s) {
                const json &binding = player["bindings"][s];
                EXPECT_EQ(keys(binding), (std::vector<std::string>{"slot", "keyboard", "gamepad",
                                                                   "key_value", "pad_value"}));
                EXPECT_EQ(binding["slot"], s);
                EXPECT_EQ(binding["gamepad"], model->gamepad[p][s]);
                EXPECT_EQ(binding["key_value"], -(p * 100 + s));
                EXPECT_EQ(binding["pad_value"], p * 100 + s);
            }
        }
    }
    EXPECT_EQ(both[0]["phase"], "begin");
    EXPECT_EQ(both[1]["phase"], "end");
}

TEST_F(Assignments, TextsAreQuotedWithinTheirBuffers)
{
    auto model = numbered_model();
    // A quote, a backslash and a control byte each need escaping in JSON. The \x01 stands last
    // because a hex escape would swallow any hex digits after it.
    std::strcpy(model->name[0], "Pad \"One\" \\ \x01");
    std::memset(model->keyboard[0][0], 'k', sizeof model->keyboard[0][0] - 1);
    // The terminator at index 31 leaves a text of 31 characters.
    model->keyboard[0][0][31] = '\0';
    // No terminator at all: the text ends with its buffer.
    std::memset(model->gamepad[0][0], 'g', sizeof model->gamepad[0][0]);
    // The last player's guid fills its buffer too, so a reader that waits for a terminator would
    // run on into whatever memory follows.
    std::memset(model->guid[7], 'f', sizeof model->guid[7]);
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), model.get(), nullptr, nullptr, 1000),
        1);
    launcher_input_report_stop(model.get());

    const std::string begin = read_lines(file("r")).at(2);
    // JSON allows several spellings of the same character, so the raw line is checked for this one
    // before the parsed value is compared.
    EXPECT_NE(begin.find(R"("name":"Pad \"One\" \\ \u0001")"), std::string::npos) << begin;
    const json players = json::parse(begin)["players"];
    EXPECT_EQ(players[0]["name"], "Pad \"One\" \\ \x01");
    EXPECT_EQ(players[0]["bindings"][0]["keyboard"], std::string(31, 'k'));
    EXPECT_EQ(players[0]["bindings"][0]["gamepad"], std::string(32, 'g'));
    EXPECT_EQ(players[7]["guid"], std::string(40, 'f'));
    EXPECT_EQ(players[7]["bindings"][0]["keyboard"], "Key 7.0");
}

// Changes one binding between start and stop. The begin line must keep the old values, and the end
// line must show the new ones.
TEST_F(Assignments, EndShowsTheModelAtTheFinish)
{
    auto model = numbered_model();
    ASSERT_EQ(launcher_input_report_start(report_path("r").c_str(), model.get(), "launcher.cfg",
                                          "keys.cfg", 30000),
              1);
    std::strcpy(model->gamepad[2][5], "Right Trigger");
    model->pad_value[2][5] = -77;
    launcher_input_report_tick(model.get());
    launcher_input_report_stop(model.get());

    const std::vector<json> report = read_report(file("r"));
    EXPECT_EQ(report.front()["config_path"], "launcher.cfg");
    EXPECT_EQ(report.front()["keybinds_path"], "keys.cfg");
    const std::vector<json> both = of_kind(report, "assignments");
    // A count of two also shows that the tick wrote no assignments line of its own.
    ASSERT_EQ(both.size(), 2u);
    const json &before = both[0]["players"][2]["bindings"][5];
    const json &after = both[1]["players"][2]["bindings"][5];
    EXPECT_EQ(before["gamepad"], "Pad 2.5");
    // Player index 2, slot 5 was numbered 2 * 100 + 5.
    EXPECT_EQ(before["pad_value"], 205);
    EXPECT_EQ(after["gamepad"], "Right Trigger");
    EXPECT_EQ(after["pad_value"], -77);
}

// Without a model the end line says so even when the start had one.
TEST_F(Assignments, ModelPassedToEachCall)
{
    const auto model = numbered_model();
    ASSERT_EQ(
        launcher_input_report_start(report_path("r").c_str(), model.get(), nullptr, nullptr, 1000),
        1);
    // The end line follows the pointer given to this call, not the model that start received.
    launcher_input_report_stop(nullptr);
    const std::vector<std::string> lines = read_lines(file("r"));
    // The end assignments are third from last, with two more lines after them. In a report of
    // fewer than three lines the unsigned subtraction wraps round and at() throws.
    EXPECT_EQ(lines.at(lines.size() - 3),
              R"({"kind":"assignments","phase":"end","model_available":false,"players":[]})");
}

} // namespace

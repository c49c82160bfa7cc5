// The report reader on valid, unfinished, malformed and unreadable reports.

#include "report_builder.h"
#include "report_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace {

using namespace report_builder::small;
using input_report::Verdict;

// Reads a report held in memory. The string keeps its length, so zero bytes inside it reach the
// reader too.
input_report::Reading read(const std::string &text)
{
    std::istringstream in(text);
    return input_report::read_report(in);
}

TEST(ReportReader, ValidAndUnfinishedReports)
{
    const std::string unmapped_count = replaced(replaced(device, "\"axes\":1", "\"axes\":-3"),
                                                "\"axis_values\":[0]", "\"axis_values\":[]");
    // SDL's error result for a count, and the events of a pad a launcher
    // opened after the start and that was gone by the end: both written by
    // the recorder.
    const std::string rare = header + enumeration + unmapped_count + begin +
                             replaced(event, "\"instance\":5", "\"instance\":9") + end +
                             report_builder::enumeration_line(0) + complete;
    // A pad SDL could not open at the start is written with no controls; a
    // launcher that opened it later recorded its press.
    const std::string unopened = replaced(
        whole, device,
        report_builder::device_line({.instance = 5, .axes = {}, .buttons = {}, .hats = {}}));
    std::string at_the_limit = header + enumeration + device + begin;
    for (unsigned i = 0; i < INPUT_REPORT_MAX_EVENTS; ++i) {
        at_the_limit += event;
    }
    at_the_limit += end + enumeration + device +
                    report_builder::complete_line(1003, INPUT_REPORT_MAX_EVENTS, 5);
    const struct {
        std::string text;
        Verdict verdict;
        std::size_t line;
    } cases[] = {
        {whole, Verdict::valid, 0},
        {rare, Verdict::valid, 0},
        {unopened, Verdict::valid, 0},
        {at_the_limit, Verdict::valid, 0},
        // A stop in the window, and a tick as late as the recorder writes.
        {replaced(whole, "\"elapsed_ms\":1003", "\"elapsed_ms\":10"), Verdict::valid, 0},
        {replaced(whole, "\"elapsed_ms\":1003", "\"elapsed_ms\":61000"), Verdict::valid, 0},
        {whole.substr(0, whole.size() - 20), Verdict::unfinished, 9},
        {header + enumeration + device + begin + event, Verdict::unfinished, 0},
        {header, Verdict::unfinished, 0},
    };
    for (const auto &c : cases) {
        const input_report::Reading reading = read(c.text);
        EXPECT_EQ(reading.verdict, c.verdict) << c.text << reading.problem;
        EXPECT_EQ(reading.line, c.line) << reading.problem;
    }
    const input_report::Reading reading = read(whole);
    EXPECT_EQ(reading.report.start_devices.at(0).name, "Pad");
    EXPECT_EQ(reading.report.events.at(0).elapsed_ms, 10u);
    EXPECT_EQ(read(rare).report.start_devices.at(0).controls(input_report::Control::axis).count,
              -3);
}

TEST(ReportReader, NamesTheLineAndTheProblem)
{
    const std::string no_devices = report_builder::enumeration_line(0);
    const std::string two_devices = report_builder::enumeration_line(2);
    const struct {
        std::string text;
        std::size_t line;
        std::string problem;
    } cases[] = {
        {"", 0, "empty file"},
        {header + std::string("\0\x01\x02\n", 4), 2, "binary data"},
        {"hello\n", 1, "not a JSON object"},
        // Bytes after the last line feed that no recorder could have been
        // writing are not a cut-off line.
        {"hello", 1, "not a JSON object"},
        {std::string(100, '\0'), 1, "binary data"},
        {whole + "garbage", 10, "a line after the complete line"},
        {header + std::string(input_report::max_line_bytes + 10, '{'), 2, "longer than"},
        {replaced(whole, "\"duration_ms\":1000", "\"duration_ms\":4294967295"), 1,
         "a window of 4294967295 ms, outside 100 to 30000"},
        {replaced(whole, "\"duration_ms\":1000", "\"duration_ms\":50"), 1, "a window of 50 ms"},
        {replaced(whole, "\"duration_ms\":1000", "\"duration_ms\":1000,\"duration_ms\":1000"), 1,
         "member \"duration_ms\" appears twice"},
        {replaced(whole, "\"value\":1", "\"value\":1,\"value\":0"), 5,
         "member \"value\" appears twice"},
        {replaced(whole, "\"dropped\":0", "\"dropped\":5000"), 9,
         "5000 events dropped with 1 kept, below the limit of 4096"},
        {whole + "\n", 10, "an empty line"},
        {replaced(whole, "\"header\"", "\"banner\""), 1, "unknown kind \"banner\""},
        {replaced(whole, "\"" INPUT_REPORT_SCHEMA "\"", "\"other/2\""), 1, "\"schema\""},
        {replaced(whole, R"("name":"Pad","guid":"03000000")", R"("guid":"03000000","name":"Pad")"),
         3, "member \"guid\" where \"name\" belongs"},
        {replaced(whole, ",\"dropped\":0", ""), 9, "member \"dropped\" is missing"},
        {replaced(whole, "\"vendor\":1", "\"vendor\":\"1\""), 3, "\"vendor\" is not"},
        {replaced(whole, "\"axes\":1", "\"axes\":70000"), 3,
         "\"axes\" is 70000, more than SDL counts (65535)"},
        {header + two_devices + device + begin, 4, "1 more device lines"},
        {header + two_devices + device + device + begin, 4, "instance 5 is listed twice"},
        {header + enumeration + device + device + begin, 4, "more than the enumeration line"},
        {replaced(whole, "\"events\":1", "\"events\":2"), 9, "counts 2 events"},
        {whole + complete, 10, "after the complete line"},
        {header + enumeration + device + event, 4, "expected the \"begin\""},
        {replaced(whole, "\"elapsed_ms\":10,", "\"elapsed_ms\":1000,"), 5, "outside the"},
        {header + enumeration + device + begin + event +
             replaced(event, "\"elapsed_ms\":10,", "\"elapsed_ms\":9,"),
         6, "an event at 9 ms after one at 10 ms"},
        {replaced(whole, "\"elapsed_ms\":1003", "\"elapsed_ms\":4294967288"), 9,
         "finished at 4294967288 ms, more than 60000 ms past its 1000 ms window"},
        {replaced(whole, "\"elapsed_ms\":1003", "\"elapsed_ms\":9"), 9,
         "finished at 9 ms, before its event at 10 ms"},
        {replaced(whole, "\"index\":0", "\"index\":1"), 5, "button 1 of instance 5, which has 1"},
        {header + no_devices + begin + replaced(event, "\"index\":0", "\"index\":1") + end +
             enumeration + device + complete,
         4, "an event for button 1 of instance 5, which has 1"},
        {header + std::string(input_report::max_line_bytes + 10, 'x') + "\n", 2, "longer than"},
    };
    for (const auto &c : cases) {
        const input_report::Reading reading = read(c.text);
        EXPECT_EQ(reading.verdict, Verdict::invalid) << c.problem;
        EXPECT_EQ(reading.line, c.line) << c.problem << ": " << reading.problem;
        EXPECT_NE(reading.problem.find(c.problem), std::string::npos)
            << "expected \"" << c.problem << "\", got \"" << reading.problem << "\"";
    }
}

// A damaged line hides nothing else: the reader takes up the report at the
// next line that fits.
TEST(ReportReader, ReadsPastAProblem)
{
    // The counts show what survived the damage. In the third case the start device is lost, yet
    // its event is still read, so the start count is 0 and the event count 1.
    const struct {
        std::string text;
        // The line of the first problem, which stays the one reported while reading goes on.
        std::size_t line;
        // 1 in every case: getting back in step must cost the damaged line and no other.
        std::size_t skipped;
        std::size_t start_devices;
        std::size_t events;
    } cases[] = {
        {whole + "\n", 10, 1, 1, 1},
        {replaced(whole, event, "{\"kind\":\"event\",\"elap\n"), 5, 1, 1, 0},
        {replaced(whole, header + enumeration + device, header + enumeration + "garbage\n"), 3, 1,
         0, 1},
        {replaced(whole, device + begin, device + device + begin), 4, 1, 1, 1},
        // A damaged header leaves the window unknown; the events are read.
        {replaced(whole, "\"schema\"", "\"schemaX\""), 1, 1, 1, 1},
        {replaced(whole, "\"duration_ms\":1000", "\"duration_ms\":0"), 1, 1, 1, 1},
        // A damaged enumeration line leaves the devices after it uncounted:
        // every one is read.
        {replaced(whole, enumeration + device,
                  "{\"kind\":\"enumeration\",\"raw_cnt\":2}\n" + device +
                      replaced(device, "\"instance\":5", "\"instance\":6")),
         2, 1, 2, 1},
        // A damaged line of a kind that belongs further on moves nothing.
        {replaced(whole, event, "{\"kind\":\"device\",\"name\":\"x\"}\n" + event), 5, 1, 1, 1},
    };
    for (const auto &c : cases) {
        const input_report::Reading reading = read(c.text);
        // What could be read is kept, but the verdict stays invalid: a caller that wants only
        // whole reports has to look at it, not at the contents.
        EXPECT_EQ(reading.verdict, Verdict::invalid) << c.text;
        EXPECT_EQ(reading.line, c.line) << reading.problem;
        EXPECT_EQ(reading.lines_skipped, c.skipped) << c.text;
        EXPECT_EQ(reading.report.start_devices.size(), c.start_devices) << c.text;
        EXPECT_EQ(reading.report.events.size(), c.events) << c.text;
        // The end snapshot and the complete line come after the damage in all cases but the first,
        // so finding both shows that the reader was back in step to the end.
        EXPECT_EQ(reading.report.end_devices.size(), 1u) << c.text;
        EXPECT_TRUE(reading.report.complete) << c.text;
    }
}

// Which parts of a report were read whole, as the viewer's findings need
// them: a part cut off or with a line lost says nothing of what it lacks.
TEST(ReportReader, SaysWhichPartsAreWhole)
{
    const std::string two_devices = report_builder::enumeration_line(2);
    const struct {
        const char *name;
        std::string text;
        bool start_snapshot;
        bool events_whole;
        bool end_snapshot;
    } cases[] = {
        {"a finished report", whole, true, true, true},
        {"an empty file", "", false, false, false},
        {"a header alone", header, false, false, false},
        {"a first line cut off", header.substr(0, 20), false, false, false},
        {"cut inside the events", header + enumeration + device + begin + event, true, false,
         false},
        {"cut inside the end snapshot", whole.substr(0, whole.find(complete)), true, true, false},
        {"a start device line lost", replaced(whole, enumeration + device, enumeration + "x\n"),
         false, true, true},
        {"a start device line missing", replaced(whole, enumeration + device, two_devices + device),
         false, true, true},
        {"an event line lost", replaced(whole, event, "{\"kind\":\"event\",\"elap\n"), true, false,
         true},
        {"an end device line lost", replaced(whole, device + complete, "x\n" + complete), true,
         true, false},
    };
    for (const auto &c : cases) {
        const input_report::Report report = read(c.text).report;
        EXPECT_EQ(report.start_snapshot, c.start_snapshot) << c.name;
        EXPECT_EQ(report.events_whole, c.events_whole) << c.name;
        EXPECT_EQ(report.end_snapshot, c.end_snapshot) << c.name;
    }
}

// A file converted after recording reads as it was, with a note.
TEST(ReportReader, NotesConversions)
{
    // Each line feed becomes a carriage return and a line feed, as a text-mode conversion does.
    // The other branch makes a string of one character so that both branches have a common type.
    std::string crlf;
    for (char c : whole) {
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    const struct {
        std::string text;
        std::vector<std::string> notes;
    } cases[] = {
        {whole, {}},
        {crlf, {"its lines end in a carriage return and a line feed"}},
        {"\xEF\xBB\xBF" + crlf,
         {"it begins with a byte-order mark",
          "its lines end in a carriage return and a line feed"}},
    };
    for (const auto &c : cases) {
        const input_report::Reading reading = read(c.text);
        EXPECT_EQ(reading.verdict, Verdict::valid) << reading.problem;
        // The whole list is compared, so the order counts too: the byte-order mark comes before
        // the line ends. An unconverted report must give no note at all.
        EXPECT_EQ(reading.notes, c.notes);
        EXPECT_EQ(reading.report.end_devices.size(), 1u);
    }
}

TEST(ReportReader, ReadsFilesOrSaysWhyNot)
{
    // The random number keeps test runs at the same time on one machine out of each other's
    // directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("reader-test-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir);
    // Binary mode keeps Windows from turning the line feeds into pairs, which would add a note.
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(dir / "r.jsonl", std::ios::binary) << whole;
    // The expected reasons are built from error codes because the wording differs between C
    // libraries. Opening a directory fails with a different code on Windows than elsewhere, hence
    // the two branches.
    const struct {
        std::string path;
        Verdict verdict;
        std::string problem;
    } cases[] = {
        {(dir / "r.jsonl").string(), Verdict::valid, ""},
        {(dir / "missing.jsonl").string(), Verdict::unreadable,
         std::generic_category().message(ENOENT)},
#ifdef _WIN32
        {dir.string(), Verdict::unreadable, std::generic_category().message(EACCES)},
        // Windows names files in UTF-16, so no file has this name.
        {(dir / "r").string() + "\xff.jsonl", Verdict::unreadable, "the path is not valid UTF-8"},
#else
        {dir.string(), Verdict::unreadable, std::generic_category().message(EISDIR)},
        // Here a name is the bytes it holds.
        {(dir / "r").string() + "\xff.jsonl", Verdict::unreadable,
         std::generic_category().message(ENOENT)},
#endif
    };
    for (const auto &c : cases) {
        // Set anew for each case, since the calls made for the case before may have changed it.
        errno = ENOMEM; // whatever an earlier call left: never the reason given
        const input_report::Reading reading = input_report::read_report_file(c.path.c_str());
        EXPECT_EQ(reading.verdict, c.verdict) << c.path;
        EXPECT_EQ(reading.problem, c.problem) << c.path;
    }
    // The checks above are EXPECTs, which do not return, so this is reached even when a case
    // fails.
    std::filesystem::remove_all(dir);
}

// The recorder copies bytes above 0x7F as they come: a name that is not UTF-8
// is read, with U+FFFD in place of the stray bytes.
TEST(ReportReader, TextThatIsNotUtf8)
{
    // 0xFF can never occur in UTF-8, and 0xC3 opens a sequence of two bytes whose second would be
    // the closing quote. Each has to become a U+FFFD of its own without swallowing the quote, or
    // the string would not end.
    const input_report::Reading reading = read(replaced(whole, "\"Pad\"", "\"P\xff\xc3\""));
    EXPECT_EQ(reading.verdict, Verdict::valid) << reading.problem;
    EXPECT_EQ(reading.report.start_devices.at(0).name, "P\xef\xbf\xbd\xef\xbf\xbd");
}

// Random and mutated reports: every one read to a verdict, none crashes.
TEST(ReportReader, SurvivesMutatedReports)
{
    // The seed is fixed so that a failing run can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string text = whole;
        // One to eight mutations, all applied to the same copy, so that damage can build on
        // earlier damage. Each round starts again from `whole`.
        const int mutations = 1 + static_cast<int>(random() % 8);
        for (int m = 0; m < mutations; ++m) {
            // Needs a text that is not empty, which the check at the end of the loop keeps true.
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = static_cast<char>(random());
                break;
            case 1:
                // Removes up to 15 bytes. A count reaching past the end is cut to what is there.
                text.erase(at, random() % 16);
                break;
            case 2:
                // Copies up to 63 bytes of the text to another place, which can repeat members or
                // whole lines. substr() makes a copy first, so inserting into the same string does
                // no harm.
                text.insert(at, text.substr(random() % text.size(), random() % 64));
                break;
            default:
                // Cuts the text off after the chosen byte, leaving at least one.
                text.resize(at + 1);
                break;
            }
            // An erase can take everything: with "x" left, erasing 5 bytes at 0 empties it. The
            // next mutation would then take a remainder by zero.
            if (text.empty()) {
                text = "x";
            }
        }
        const input_report::Reading reading = read(text);
        // Some mutations leave a valid report, such as another letter in the name, so either
        // outcome passes. A verdict other than valid has to come with a reason.
        EXPECT_TRUE(reading.verdict == Verdict::valid || !reading.problem.empty());
    }
}

} // namespace

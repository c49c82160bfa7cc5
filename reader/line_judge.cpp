/*
 * Turns the bytes of a report, arriving in chunks of whatever size, into lines, and the lines into
 * one verdict. Chunks go in first and finish() comes once at the end, since it judges the leftover
 * bytes and moves the reading out. A bad line does not stop the reading: later lines are still
 * read, but the first problem decides.
 */
#include "line_judge.h"
#include "line_members.h"

namespace input_report {

Reading LineJudge::finish()
{
    reading.verdict = reading.problem.empty() ? Verdict::valid : Verdict::invalid;
    if (cut_off()) {
        ++number;
        unfinished(number, "the last line is cut off");
    } else {
        if (!line.empty() || overlong) {
            end_line();
        }
        // Checked after the leftover is judged, so a lone line without a line feed does not count
        // as an empty file.
        if (number == 0) {
            problem(0, "empty file");
        } else if (!finished()) {
            unfinished(0, "no complete line: the recording was not finished");
        }
    }
    return std::move(reading);
}

// Whether the bytes after the last line feed could be the start of a line
// the recorder was writing when it stopped; anything else there is judged
// as a line of its own.
bool LineJudge::cut_off() const
{
    return !overlong && !finished() && line.starts_with("{\"kind\":\"") &&
           line.find('\0') == std::string::npos;
}

// A line may span calls: "ab" then "c\nd" ends the line "abc" and keeps "d" waiting.
void LineJudge::take(std::string_view chunk)
{
    for (std::size_t start = 0; start < chunk.size();) {
        const std::size_t feed = chunk.find('\n', start);
        const std::size_t stop = feed == std::string_view::npos ? chunk.size() : feed;
        // Once over the limit, the rest of the line is dropped up to its line feed, so a huge line
        // cannot fill memory.
        if (!overlong) {
            line.append(chunk.substr(start, stop - start));
            overlong = line.size() > max_line_bytes;
        }
        start = stop + 1;
        if (feed != std::string_view::npos) {
            end_line();
        }
    }
}

void LineJudge::end_line()
{
    ++number;
    if (number == 1 && line.starts_with(byte_order_mark)) {
        line.erase(0, byte_order_mark.size());
        reading.notes.emplace_back("it begins with a byte-order mark");
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
        if (!carriage_returns) {
            reading.notes.emplace_back("its lines end in a carriage return and a line feed");
            carriage_returns = true;
        }
    }
    try {
        if (overlong) {
            throw lines::Problem{"line longer than " + std::to_string(max_line_bytes) + " bytes"};
        }
        if (line.find('\0') != std::string::npos) {
            throw lines::Problem{"binary data (a zero byte)"};
        }
        read_line(line, number);
    } catch (const lines::Problem &found) {
        if (found.taken == lines::LineTaken::skipped) {
            ++reading.lines_skipped;
            lost();
        }
        problem(found.line ? found.line : number, found.what);
    }
    line.clear();
    overlong = false;
}

// Keeps the first problem, which decides the verdict.
void LineJudge::problem(std::size_t at, const std::string &what)
{
    if (reading.problem.empty()) {
        reading.line = at;
        reading.problem = what;
        reading.verdict = Verdict::invalid;
    }
}

void LineJudge::unfinished(std::size_t at, const std::string &what)
{
    // Tested before problem() fills it in; otherwise an earlier invalid verdict would be softened
    // to unfinished.
    if (reading.problem.empty()) {
        problem(at, what);
        reading.verdict = Verdict::unfinished;
    }
}

} // namespace input_report

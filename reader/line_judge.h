// Splitting a report's bytes into lines and deciding the verdict: the first
// problem, a last line cut off, an empty file, a report that stops early.
// Private to the reader.
#pragma once

#include "report_reader.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace input_report {

// Hands a report's bytes on line by line, and keeps what it finds.
class LineJudge {
  public:
    // Reads line `number`, without its line feed or a carriage return
    // before it; throws the line's problem (a lines::Problem).
    using ReadLine = std::function<void(const std::string &bytes, std::size_t number)>;
    // Whether the lines read so far end where a finished report ends.
    using Finished = std::function<bool()>;
    // Told of each line left out of the report.
    using Lost = std::function<void()>;

    LineJudge(ReadLine read_line, Finished finished, Lost lost)
        : read_line(std::move(read_line)), finished(std::move(finished)), lost(std::move(lost))
    {
    }

    // Takes every chunk `read(buffer, size)` gives until it gives none.
    template <typename Read> void take_all(Read read)
    {
        char buffer[1 << 16];
        for (std::size_t got = 0; (got = read(buffer, sizeof buffer)) > 0;) {
            take({buffer, got});
        }
    }

    // The verdict on the bytes taken, once they are all taken; the report
    // is the lines' reader's to give.
    Reading finish();

  private:
    bool cut_off() const;
    void take(std::string_view chunk);
    void end_line();
    void problem(std::size_t at, const std::string &what);
    void unfinished(std::size_t at, const std::string &what);

    static constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

    ReadLine read_line;
    Finished finished;
    Lost lost;
    Reading reading;
    std::string line;
    std::size_t number = 0;
    bool overlong = false;
    bool carriage_returns = false;
};

} // namespace input_report

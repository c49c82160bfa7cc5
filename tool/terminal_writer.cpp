/*
 * Text and live lines are handed over under one lock and written by one thread, which takes both
 * out together, lets go of the lock and writes the text before the lines. finish() has that loop
 * empty both, joins it and only then clears the lines.
 */
#include "terminal_writer.h"

#include <utility>

TerminalWriter::TerminalWriter() : thread_([this] { run(); }) {}

TerminalWriter::~TerminalWriter()
{
    finish();
}

void TerminalWriter::write(const std::string &text)
{
    {
        const std::lock_guard hold(lock_);
        text_ += text;
    }
    given_.notify_one();
}

void TerminalWriter::show(std::vector<std::string> lines)
{
    {
        const std::lock_guard hold(lock_);
        lines_ = std::move(lines);
    }
    given_.notify_one();
}

void TerminalWriter::finish()
{
    // A second call, such as the destructor's after an explicit finish(), finds the thread already
    // joined and does nothing.
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard hold(lock_);
        finishing_ = true;
    }
    given_.notify_one();
    thread_.join();
    live_.clear();
}

void TerminalWriter::run()
{
    std::unique_lock hold(lock_);
    for (;;) {
        given_.wait(hold, [this] { return !text_.empty() || lines_ || finishing_; });
        if (text_.empty() && !lines_) {
            return; // finishing, and everything written
        }
        const std::string text = std::exchange(text_, {});
        const std::optional<std::vector<std::string>> lines = std::exchange(lines_, {});
        // The terminal may take its time; the loop must not wait for the lock meanwhile.
        hold.unlock();
        if (!text.empty()) {
            write_text(stdout, text);
        }
        if (lines) {
            live_.show(*lines);
        }
        hold.lock();
    }
}

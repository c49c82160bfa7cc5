// Output to a player's terminal from a thread of its own. A terminal that
// stops taking output (paused with Ctrl+S, a console window with a
// selection in it) blocks the write that reaches it; written from the loop
// that reads the pads, that write would stop the reading too, and input
// would go missing from the report. The loop hands text and lines over
// here and never waits for the terminal.
#pragma once

#include "player_console.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TerminalWriter {
  public:
    TerminalWriter();
    // As finish().
    ~TerminalWriter();
    TerminalWriter(const TerminalWriter &) = delete;
    TerminalWriter &operator=(const TerminalWriter &) = delete;

    // Text written once, after the text given before; given before any live
    // lines are drawn, as the program does, it stays above them.
    void write(const std::string &text);
    // The live lines to draw next, in place of any not drawn yet: a
    // terminal slower than the loop gets fewer frames, never old ones.
    void show(std::vector<std::string> lines);
    // Waits until the text and the last lines given are written, then
    // clears the live lines. Waits as long as the terminal does: call it
    // once the recording is over.
    void finish();

    bool moves_cursor() const { return live_.moves_cursor(); }

  private:
    void run();

    LiveLines live_; // drawn by the thread until finish() joins it
    std::mutex lock_;
    std::condition_variable given_;
    // What the thread has still to write, guarded by lock_.
    std::string text_;
    std::optional<std::vector<std::string>> lines_;
    bool finishing_ = false;
    std::thread thread_; // last: started once the rest is ready
};

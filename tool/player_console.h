// What a player at a console sees beyond the program's messages: lines
// redrawn in place while it records, text that shows right on a Windows
// console, and a pause before a console window of the program's own closes
// with it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// True when standard output is a console or terminal a person reads, not a
// file or a pipe.
bool output_is_terminal();

// Writes UTF-8 text to standard output or standard error: to a Windows
// console as UTF-16, which it shows whatever its code page; anywhere else
// the bytes as they are.
void write_text(std::FILE *stream, const std::string &text);

// The columns a line on the terminal may fill: the terminal's, at most 80.
int terminal_width();

// Lines at the bottom of the terminal, redrawn in place. Where the console
// cannot move its cursor (a console without virtual terminal sequences, a
// dumb terminal) only the first line is shown, after a carriage return:
// there the caller gives one line, and writes anything else above it.
class LiveLines {
  public:
    // Switches the console's virtual terminal sequences on where it has
    // them; the destructor puts its mode back.
    LiveLines();
    ~LiveLines();
    LiveLines(const LiveLines &) = delete;
    LiveLines &operator=(const LiveLines &) = delete;

    // Draws `lines` over the ones drawn before, the cursor left at the
    // start of the first.
    void show(const std::vector<std::string> &lines);
    // Clears what was drawn, the cursor left where the first line began.
    void clear();

    bool moves_cursor() const { return moves_cursor_; }

  private:
    bool moves_cursor_ = true;
#ifdef _WIN32
    unsigned long saved_mode_ = 0; // the console's, put back at the end
#endif
    // The lines drawn; where the cursor does not move, the one line's columns.
    std::size_t drawn_ = 0;
};

// Mouse selection switched off in the console for the recording. In a
// classic Windows console, QuickEdit (on by default) starts a selection at
// a click into the window, and while one is there every write to the
// console waits: a player may well click into it. The console's input mode
// is put back by the destructor, and by closing the window, Ctrl+Break or
// the system's end, which end the program without it (Ctrl+C does not end
// a recording, and leaves the selection off). Nothing elsewhere.
class NoConsoleSelection {
  public:
    NoConsoleSelection();
    ~NoConsoleSelection();
    NoConsoleSelection(const NoConsoleSelection &) = delete;
    NoConsoleSelection &operator=(const NoConsoleSelection &) = delete;
};

#ifdef _WIN32
// A console input mode with QuickEdit and mouse input off, the rest as it
// was; with the extended flags set, without which the console keeps its
// QuickEdit setting.
unsigned long without_selection(unsigned long mode);
#endif

// Which window GetAncestor(window, GA_ROOTOWNER) names for the console's
// window: an unowned window is its own root owner.
enum class RootOwner { none, window_itself, other_window };

// What the system says of the program's console, as it says it.
struct ConsoleFacts {
    unsigned long processes = 0; // processes attached to it; 0 without one
    bool window_visible = false; // its window is visible
    // Its window is the pseudo console window every pseudo console session
    // gets, whether or not a terminal shows it.
    bool pseudo_window = false;
    RootOwner root_owner = RootOwner::none;
    bool root_owner_visible = false;
    bool input_is_console = false;
};

// The console is the program's alone, on screen, and read from the keyboard:
// it was opened for this program (started from the file manager) and closes
// the moment the program exits. Anywhere else (a terminal, a script, a pipe,
// no window, a test) nobody may be there to answer a prompt.
bool closes_with_program(const ConsoleFacts &facts);

// What the system says of this process's console; nothing off Windows.
ConsoleFacts this_console();

// Prints the report's full path (when `report_path` is not null) and
// "Press Enter to close.", and waits for Enter or the console's end.
void wait_for_enter(const char *report_path);

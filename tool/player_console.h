// What a player at a console sees beyond the program's messages: the seconds
// left while it records, and a pause before a console window of the
// program's own closes with it.
#pragma once

// True when standard output is a console or terminal a person reads, not a
// file or a pipe.
bool output_is_terminal();

// Shows the whole seconds left of the recording on one line, in place.
void show_seconds_left(unsigned seconds);

// Clears that line, leaving the cursor at its start.
void clear_seconds_left();

// What the system says of the program's console.
struct ConsoleFacts {
    unsigned long processes = 0; // processes attached to it; 0 without one
    bool window_visible = false; // a person can see it: its window, or a terminal showing it
    bool input_is_console = false;
};

// The console is the program's alone, on screen, and read from the keyboard:
// it was opened for this program (started from the file manager) and closes
// the moment the program exits. Anywhere else (a terminal, a script, a pipe,
// no window, a test) nobody may be there to answer a prompt.
bool closes_with_program(const ConsoleFacts &facts);

// This process's console; nothing off Windows.
ConsoleFacts this_console();

// Prints the report's full path (when `report_path` is not null) and
// "Press Enter to close.", and waits for Enter or the console's end.
void wait_for_enter(const char *report_path);

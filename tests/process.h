// Running a program of the project as a user would: a process with
// arguments and a working directory, its output streams and exit status.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct Outcome {
    int status = -1; // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` in `cwd` with `args` to its end.
Outcome run(const char *program, const std::filesystem::path &cwd,
            const std::vector<std::string> &args);

// Runs `program` as `run` does, calling `meanwhile` with its process id
// once it has started (to signal it, or to serve a file it writes), then
// waits for its end.
Outcome run_alongside(const char *program, const std::filesystem::path &cwd,
                      const std::vector<std::string> &args,
                      const std::function<void(pid_t)> &meanwhile);

// Whether the process has not ended yet; it stays to be waited for.
bool still_running(pid_t pid);

// Starts `program` in `cwd` with `args`, reads its standard output until
// `lines` line feeds have come, calls `meanwhile` while it still runs, then
// ends it. Returns what it printed. For programs that would run on for long.
std::string output_while_running(const char *program, const std::filesystem::path &cwd,
                                 const std::vector<std::string> &args, int lines,
                                 const std::function<void()> &meanwhile);

// A program running on a terminal of its own, for a test to act on while
// it runs.
struct OnTerminal {
    pid_t pid;
    int terminal;        // the terminal's other end, where what the program wrote is read
    int program_end;     // the program's end, opened again: its output can be paused there
    std::string printed; // what was read so far

    // Reads what the program writes until `text` is among it; false when
    // the program's end came first.
    bool read_until(const std::string &text);
    // Stops the terminal from taking the program's output, as Ctrl+S does:
    // the program's next write waits until resume_output().
    void pause_output() const;
    void resume_output() const;
};

// Runs `program` as `run` does, with its standard output on a terminal of
// its own; `out` is what reached the terminal, as the program wrote it
// (the terminal turns line feeds into CR LF). `meanwhile`, when given, is
// called once it has started.
Outcome run_on_terminal(const char *program, const std::filesystem::path &cwd,
                        const std::vector<std::string> &args,
                        const std::function<void(OnTerminal &)> &meanwhile = {});

// Runs the Windows program `exe` under Wine (scripts/wine-run.sh) in `cwd`
// with `args` to its end. Its output as a Linux program's: carriage returns
// dropped, and Wine's own lines ("wine: ...") left out of standard error.
Outcome run_under_wine(const std::string &exe, const std::filesystem::path &cwd,
                       std::vector<std::string> args);

// Running a program of the project as a user would: a process with
// arguments and a working directory, its output streams and exit status.
#pragma once

#include <sys/types.h>

#include <filesystem>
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

// Starts `program` in `cwd` with `args`, standard output on a pipe whose
// reading end goes to `stdout_pipe`, standard error to a file in `cwd`.
pid_t spawn(const char *program, const std::filesystem::path &cwd,
            const std::vector<std::string> &args, int *stdout_pipe);

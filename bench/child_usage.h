// What a program run to its end used, as its kernel counted it: for the
// benchmarks of whole programs (memory, the CPU of a waiting loop).
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

struct Usage {
    double user_seconds;
    double system_seconds;
    long peak_kib;
};

// Runs `command` (a path and its arguments) with its output to /dev/null.
inline Usage usage_of(const std::vector<std::string> &command)
{
    // The child's copy of what is buffered would be written out too.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv;
        for (const std::string &arg : command) {
            argv.push_back(const_cast<char *>(arg.c_str()));
        }
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        _exit(127);
    }
    rusage used{};
    int status = 0;
    if (pid < 0 || wait4(pid, &status, 0, &used) != pid) {
        std::fprintf(stderr, "cannot run %s\n", command.front().c_str());
        std::exit(1);
    }
    const auto seconds = [](const timeval &time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return {seconds(used.ru_utime), seconds(used.ru_stime), used.ru_maxrss};
}

} // namespace bench

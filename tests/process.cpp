#include "process.h"
#include "report_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace {

enum class Stdout { file, pipe, terminal };

// Starts `program` with its standard error in the file .err of `cwd` and
// its standard output in .out, a pipe or a terminal; for the last two the
// reading end is left in `*reader`.
pid_t start(const char *program, const std::filesystem::path &cwd,
            const std::vector<std::string> &args, Stdout output, int *reader)
{
    std::vector<char *> argv{const_cast<char *>(program)};
    for (const std::string &arg : args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);

    int pipe_ends[2] = {-1, -1};
    if (output == Stdout::pipe && pipe(pipe_ends) != 0) {
        ADD_FAILURE() << "no pipe for " << program << ": " << std::strerror(errno);
        return -1;
    }
    if (output == Stdout::terminal) {
        pipe_ends[0] = posix_openpt(O_RDWR | O_NOCTTY);
        if (pipe_ends[0] < 0 || grantpt(pipe_ends[0]) != 0 || unlockpt(pipe_ends[0]) != 0 ||
            (pipe_ends[1] = open(ptsname(pipe_ends[0]), O_WRONLY | O_NOCTTY)) < 0) {
            ADD_FAILURE() << "no terminal for " << program << ": " << std::strerror(errno);
            if (pipe_ends[0] >= 0) {
                close(pipe_ends[0]);
            }
            return -1;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    if (output != Stdout::file) {
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (cwd / ".out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (cwd / ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output != Stdout::file) {
        close(pipe_ends[1]);
        *reader = pipe_ends[0];
    }
    // A failed spawn leaves no process: the callers must not wait for or
    // signal pid -1, which means every process there is.
    if (error != 0 || pid <= 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
        if (output != Stdout::file) {
            close(pipe_ends[0]);
            *reader = -1;
        }
        // The child may have made its redirection files before exec failed.
        std::filesystem::remove(cwd / ".out");
        std::filesystem::remove(cwd / ".err");
        return -1;
    }
    return pid;
}

// Waits for the program's end: its exit status and its standard error.
void collect(pid_t pid, const std::filesystem::path &cwd, Outcome &result)
{
    int wait_status = 0;
    EXPECT_EQ(waitpid(pid, &wait_status, 0), pid);
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.err = read_file(cwd / ".err");
    std::filesystem::remove(cwd / ".err");
}

} // namespace

Outcome run(const char *program, const std::filesystem::path &cwd,
            const std::vector<std::string> &args)
{
    return run_alongside(program, cwd, args, [](pid_t) {});
}

Outcome run_alongside(const char *program, const std::filesystem::path &cwd,
                      const std::vector<std::string> &args,
                      const std::function<void(pid_t)> &meanwhile)
{
    const pid_t pid = start(program, cwd, args, Stdout::file, nullptr);
    if (pid < 0) {
        return {};
    }
    meanwhile(pid);
    Outcome result;
    collect(pid, cwd, result);
    result.out = read_file(cwd / ".out");
    std::filesystem::remove(cwd / ".out");
    return result;
}

bool still_running(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

std::string output_while_running(const char *program, const std::filesystem::path &cwd,
                                 const std::vector<std::string> &args, int lines,
                                 const std::function<void()> &meanwhile)
{
    int out = -1;
    const pid_t pid = start(program, cwd, args, Stdout::pipe, &out);
    if (pid < 0) {
        return {};
    }
    std::string printed;
    char buffer[256];
    for (ssize_t n; std::count(printed.begin(), printed.end(), '\n') < lines &&
                    (n = read(out, buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<std::size_t>(n));
    }
    meanwhile();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(out);
    return printed;
}

namespace {

// Adds what the program wrote next to `printed`; false once it has ended
// and written everything. Never waits for a program that has ended: the
// end opened here keeps the terminal open after the program's.
bool read_more(OnTerminal &on)
{
    for (;;) {
        const bool ended = !still_running(on.pid);
        pollfd ready{on.terminal, POLLIN, 0};
        if (poll(&ready, 1, 100) > 0) {
            char buffer[256];
            const ssize_t n = read(on.terminal, buffer, sizeof buffer);
            if (n <= 0) {
                return false; // every end of the terminal closed (EIO)
            }
            on.printed.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (ended) {
            return false;
        }
    }
}

} // namespace

bool OnTerminal::read_until(const std::string &text)
{
    while (printed.find(text) == std::string::npos) {
        if (!read_more(*this)) {
            return false;
        }
    }
    return true;
}

void OnTerminal::pause_output() const
{
    EXPECT_EQ(tcflow(program_end, TCOOFF), 0) << std::strerror(errno);
}

void OnTerminal::resume_output() const
{
    EXPECT_EQ(tcflow(program_end, TCOON), 0) << std::strerror(errno);
}

Outcome run_on_terminal(const char *program, const std::filesystem::path &cwd,
                        const std::vector<std::string> &args,
                        const std::function<void(OnTerminal &)> &meanwhile)
{
    OnTerminal on{};
    on.pid = start(program, cwd, args, Stdout::terminal, &on.terminal);
    if (on.pid < 0) {
        return {};
    }
    on.program_end = open(ptsname(on.terminal), O_WRONLY | O_NOCTTY);
    EXPECT_GE(on.program_end, 0) << std::strerror(errno);
    if (meanwhile && on.program_end >= 0) {
        meanwhile(on);
    }
    // Read until the program's end closes the terminal; the end opened
    // here is closed first, or the terminal would stay open.
    if (on.program_end >= 0) {
        close(on.program_end);
    }
    while (read_more(on)) {
    }
    close(on.terminal);
    Outcome result;
    result.out = std::move(on.printed);
    collect(on.pid, cwd, result);
    return result;
}

Outcome run_under_wine(const std::string &exe, const std::filesystem::path &cwd,
                       std::vector<std::string> args)
{
    args.insert(args.begin(), exe);
    Outcome result = run(WINE_RUN, cwd, args);
    std::erase(result.out, '\r');
    std::erase(result.err, '\r');
    std::istringstream lines(result.err);
    result.err.clear();
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("wine: ", 0) != 0) {
            result.err += line + "\n";
        }
    }
    return result;
}

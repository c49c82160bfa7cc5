#include "process.h"
#include "report_file.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

pid_t start(const char *program, const std::filesystem::path &cwd,
            const std::vector<std::string> &args, int *stdout_pipe)
{
    std::vector<char *> argv{const_cast<char *>(program)};
    for (const std::string &arg : args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    int pipe_ends[2] = {-1, -1};
    if (stdout_pipe) {
        EXPECT_EQ(pipe(pipe_ends), 0);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (cwd / ".out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (cwd / ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ), 0) << program;
    posix_spawn_file_actions_destroy(&actions);
    if (stdout_pipe) {
        close(pipe_ends[1]);
        *stdout_pipe = pipe_ends[0];
    }
    return pid;
}

} // namespace

Outcome run(const char *program, const std::filesystem::path &cwd,
            const std::vector<std::string> &args)
{
    const pid_t pid = start(program, cwd, args, nullptr);
    int wait_status = 0;
    EXPECT_EQ(waitpid(pid, &wait_status, 0), pid);
    Outcome result;
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.out = read_file(cwd / ".out");
    result.err = read_file(cwd / ".err");
    std::filesystem::remove(cwd / ".out");
    std::filesystem::remove(cwd / ".err");
    return result;
}

std::string output_while_running(const char *program, const std::filesystem::path &cwd,
                                 const std::vector<std::string> &args, int lines,
                                 const std::function<void()> &meanwhile)
{
    int out = -1;
    const pid_t pid = start(program, cwd, args, &out);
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

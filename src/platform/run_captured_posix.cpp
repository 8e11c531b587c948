#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/pipe.h"
#include "platform/run_captured.h"

extern char** environ;

namespace platform {

std::optional<CapturedRun> run_captured(const std::filesystem::path& program,
                                        const std::vector<std::string>& args) {
    Pipe out;
    try {
        out = make_pipe();
    } catch (...) {
        return std::nullopt;
    }

    std::vector<std::string> storage{program.string()};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.native(), 1);
    posix_spawn_file_actions_adddup2(&actions, out.write.native(), 2);
    // We ignore SIGPIPE for our own pipe writes; the child gets the default back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &default_signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawnp searches PATH like a shell would, without a shell.
    const int err = posix_spawnp(&pid, storage[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    out.write.close();
    if (err != 0) return std::nullopt;

    CapturedRun result;
    char buffer[4096];
    try {
        while (const std::size_t n = out.read.read_some(buffer, sizeof buffer))
            result.output.append(buffer, n);
    } catch (...) {
    }
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (WIFEXITED(raw)) {
        result.exit_status = WEXITSTATUS(raw);
    } else {
        result.exit_status = 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    }
    // A program that could not be executed after the fork reports 127 with nothing printed.
    return result;
}

}  // namespace platform

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/pipe.h"
#include "platform/run_captured.h"

extern char** environ;

namespace platform {

namespace {

using detail::Clock;

constexpr int wait_failed = -1;  // no wait status has every bit set

// The raw wait status once `pid` has ended, or nullopt at the deadline.
std::optional<int> wait_until(pid_t pid, std::optional<Clock::time_point> deadline) {
    for (;;) {
        int raw = 0;
        const pid_t r = waitpid(pid, &raw, deadline ? WNOHANG : 0);
        if (r == pid) return raw;
        if (r < 0 && errno != EINTR) return wait_failed;
        if (deadline && Clock::now() >= *deadline) return std::nullopt;
        if (deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int exit_status_of(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    return 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
}

}  // namespace

std::optional<CapturedRun> run_captured(const std::filesystem::path& program,
                                        const std::vector<std::string>& args,
                                        std::optional<std::chrono::milliseconds> time_limit) {
    const std::optional<Clock::time_point> deadline =
        time_limit ? std::optional(Clock::now() + *time_limit) : std::nullopt;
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
    // We ignore SIGPIPE for our own pipe writes; the child gets the default back. A process
    // group of its own, so that what it starts can be ended with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &default_signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    // posix_spawnp searches PATH like a shell would, without a shell.
    const int err = posix_spawnp(&pid, storage[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    out.write.close();
    if (err != 0) return std::nullopt;

    std::future<std::string> output = detail::collect_output(std::move(out.read));
    std::optional<int> raw = wait_until(pid, deadline);
    const bool in_time = raw && detail::output_complete_by(output, deadline);
    if (!in_time) {
        kill(-pid, SIGKILL);
        if (!raw) wait_until(pid, std::nullopt);
        output.wait();
        return std::nullopt;
    }
    if (*raw == wait_failed) return std::nullopt;
    // A program that could not be executed after the fork reports 127 with nothing printed.
    return CapturedRun{exit_status_of(*raw), output.get()};
}

}  // namespace platform

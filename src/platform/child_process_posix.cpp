#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/child_process.h"

extern char** environ;

namespace platform {

namespace {

std::optional<int> status_of(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return std::nullopt;
}

// Closes the descriptors first..last; `limit` bounds the loop where the kernel cannot close a
// range itself (before 5.9).
void close_descriptors(int first, unsigned last, int limit) {
    if (static_cast<unsigned>(first) > last) return;
    if (syscall(SYS_close_range, static_cast<unsigned>(first), last, 0) == 0) return;
    for (int fd = first; fd < limit && static_cast<unsigned>(fd) <= last; ++fd) close(fd);
}

// Only async-signal-safe calls between fork and exec. `fd_limit` bounds the descriptors to close
// where the kernel cannot close a range.
[[noreturn]] void exec_child(const std::string& program, char* const argv[], char* const envp[],
                             int to_child_read, int from_child_write, int error_write, int report_fd,
                             pid_t parent, int fd_limit) {
    // A group of its own: a terminal's Ctrl+C goes to its foreground group, and the program
    // decides what an interrupt does to a run (its entry finished, logged out), not the browser.
    setpgid(0, 0);
    // The browser must not outlive us. The signal follows the forking thread, which is the
    // caller's thread: the driver lives on it for the browser's whole life.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);

    // Move the pipe ends out of the way first, so dup2 onto 3 and 4 cannot clobber them. The
    // copies close at exec: the program gets fds 0 to 4 and nothing else of ours.
    int in = fcntl(to_child_read, F_DUPFD_CLOEXEC, 10);
    int out = fcntl(from_child_write, F_DUPFD_CLOEXEC, 10);
    int err_out = fcntl(error_write, F_DUPFD_CLOEXEC, 10);
    // Also above 4: opened as the lowest free fd, it could be 3 or 4 and be clobbered below.
    int null_fd = fcntl(open("/dev/null", O_RDWR | O_CLOEXEC), F_DUPFD_CLOEXEC, 10);
    report_fd = fcntl(report_fd, F_DUPFD_CLOEXEC, 10);
    if (report_fd < 0) _exit(127);
    if (in < 0 || out < 0 || err_out < 0 || null_fd < 0 || dup2(in, 3) < 0 || dup2(out, 4) < 0 ||
        dup2(null_fd, 0) < 0 || dup2(null_fd, 1) < 0 || dup2(err_out, 2) < 0) {
        int err = errno;
        (void)!write(report_fd, &err, sizeof err);
        _exit(127);
    }
    signal(SIGPIPE, SIG_DFL);  // we ignore it for our own pipe writes; the child must not inherit that
    // The program gets its standard streams and the two pipes and nothing else, not even what
    // the process that started us left open. The report pipe closes by itself at exec.
    close_descriptors(5, static_cast<unsigned>(report_fd) - 1, fd_limit);
    close_descriptors(report_fd + 1, ~0U, fd_limit);
    execve(program.c_str(), argv, envp);
    int err = errno;
    (void)!write(report_fd, &err, sizeof err);
    _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : id_(std::exchange(other.id_, -1)), exit_status_(std::exchange(other.exit_status_, std::nullopt)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        release();
        id_ = std::exchange(other.id_, -1);
        exit_status_ = std::exchange(other.exit_status_, std::nullopt);
    }
    return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() {
    if (valid() && !exit_status_) kill();
    id_ = -1;
}

bool ChildProcess::valid() const { return id_ > 0; }

long ChildProcess::id() const { return id_; }

std::optional<int> ChildProcess::wait_for(std::chrono::milliseconds timeout) {
    if (exit_status_ || !valid()) return exit_status_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int raw = 0;
        const pid_t r = waitpid(static_cast<pid_t>(id_), &raw, WNOHANG);
        if (r == id_) {
            exit_status_ = status_of(raw);
            if (exit_status_) return exit_status_;
        } else if (r < 0 && errno != EINTR) {
            exit_status_ = -1;  // not our child any more: nothing left to wait for
            return exit_status_;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int ChildProcess::wait() {
    while (!exit_status_ && valid()) {
        int raw = 0;
        const pid_t r = waitpid(static_cast<pid_t>(id_), &raw, 0);
        if (r == id_) {
            exit_status_ = status_of(raw);
        } else if (r < 0 && errno != EINTR) {
            exit_status_ = -1;
        }
    }
    return exit_status_.value_or(-1);
}

void ChildProcess::kill() {
    if (!valid() || exit_status_) return;
    ::kill(static_cast<pid_t>(id_), SIGKILL);
    wait();
}

// This process's environment without the variables named in `withheld`.
std::vector<char*> environment_without(const std::vector<std::string>& withheld) {
    std::vector<char*> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const bool drop = std::any_of(withheld.begin(), withheld.end(), [&](const std::string& name) {
            return variable.size() > name.size() && variable.starts_with(name) &&
                   variable[name.size()] == '=';
        });
        if (!drop) kept.push_back(*entry);
    }
    kept.push_back(nullptr);
    return kept;
}

DevToolsProcess start_with_devtools_pipes(const std::filesystem::path& program,
                                          const std::vector<std::string>& args,
                                          const std::vector<std::string>& withheld_environment) {
    Pipe to_child = make_pipe();
    Pipe from_child = make_pipe();
    Pipe error_output = make_pipe();
    Pipe report = make_pipe();  // carries errno if exec fails; closes by itself when it works

    const std::string exe = program.string();
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.push_back(exe);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    // Made before the fork: the child may only make async-signal-safe calls.
    const std::vector<char*> envp = environment_without(withheld_environment);

    const pid_t parent = getpid();
    const long open_max = sysconf(_SC_OPEN_MAX);
    const int fd_limit = open_max > 0 && open_max < 65536 ? static_cast<int>(open_max) : 65536;
    const pid_t pid = fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        exec_child(exe, argv.data(), envp.data(), to_child.read.native(), from_child.write.native(),
                   error_output.write.native(), report.write.native(), parent, fd_limit);
    }
    // Also here, so that the group exists before anything signals it, whichever runs first.
    setpgid(pid, pid);

    ChildProcess child(pid);
    report.write.close();
    int child_errno = 0;
    char* p = reinterpret_cast<char*>(&child_errno);
    std::size_t got = 0;
    while (got < sizeof child_errno) {
        const std::size_t n = report.read.read_some(p + got, sizeof child_errno - got);
        if (n == 0) break;
        got += n;
    }
    if (got == sizeof child_errno) {
        child.wait();
        throw std::system_error(child_errno, std::generic_category(), "cannot start " + exe);
    }
    // The child holds its own copies now.
    to_child.read.close();
    from_child.write.close();
    error_output.write.close();
    return DevToolsProcess{std::move(child), std::move(to_child.write), std::move(from_child.read),
                           OutputTail(std::move(error_output.read))};
}

}  // namespace platform

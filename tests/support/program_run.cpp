/*
 * Forks and execs a program with pipes for its standard output and error, and a pipe, /dev/null or
 * a new pseudo-terminal for its standard input. The parent writes the whole input at once, closes
 * its end, then polls until both output pipes reach end of file, collecting them and calling the
 * callback once the trigger shows. Only then does waitpid reap the program for its exit code.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace test_support {

namespace {

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        // O_CLOEXEC keeps unused pipe ends from surviving exec in the child; the copies made by
        // dup2 lose the flag and stay open.
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        read = fds[0];
        write = fds[1];
    }
};

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

ProgramResult run_program(const ProgramCall& call, const std::string& trigger,
                          const std::function<void(long pid, int terminal)>& at_trigger) {
    const bool terminal = call.in_terminal;
    Pipe in, out, err;
    int master = -1;
    std::string slave_name;
    if (terminal) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // grantpt and unlockpt must come before the slave is opened by name in the child.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("pty");
        slave_name = ptsname(master);
    }
    // argv[0] is also the path execv runs. The char pointers point into argv_text, which must
    // outlive argv.
    std::vector<std::string> argv_text{call.program.string()};
    argv_text.insert(argv_text.end(), call.args.begin(), call.args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        if (terminal) {
            // A session of its own, whose controlling terminal is the slave: its group is the
            // terminal's foreground group, as a shell makes a command it starts.
            setsid();
            const int slave = open(slave_name.c_str(), O_RDWR);
            // Exit 126 tells a failed terminal open apart from the 127 of a failed exec.
            if (slave < 0) _exit(126);
            dup2(slave, STDIN_FILENO);
        } else if (call.input) {
            dup2(in.read, STDIN_FILENO);
        } else {
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
        }
        dup2(out.write, STDOUT_FILENO);
        dup2(err.write, STDERR_FILENO);
        for (const auto& [name, value] : call.env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // execv does no PATH search; the env changes above were made after fork, so they reach the
        // child alone.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its copies of the child's ends; with the write ends still open here, reads
    // would never see end of file.
    close_fd(in.read);
    close_fd(out.write);
    close_fd(err.write);
    if (terminal) {
        // Into the terminal the input is typed, and its echo comes back on the master.
        if (call.input) (void)!::write(master, call.input->data(), call.input->size());
    } else if (call.input) {
        (void)!::write(in.write, call.input->data(), call.input->size());
    }
    // Closing the write end gives a child reading the pipe end of file after the input.
    close_fd(in.write);

    ProgramResult result;
    std::string echoed;  // what the terminal shows: the typed input's echo, never read
    // Without a callback it counts as already triggered.
    bool triggered = !at_trigger;
    // Without a terminal master is -1, which poll ignores.
    pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {master, POLLIN, 0}};
    std::string* into[3] = {&result.out, &result.err, &echoed};
    // Only the two pipes are counted, so the loop ends when both close, whatever the terminal
    // does.
    int open_count = 2;
    while (open_count > 0) {
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (poll(fds, 3, -1) < 0) continue;
        for (int i = 0; i < 3; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // End of file or an error closes that descriptor; for the master it does not change
            // the count.
            if (n <= 0) {
                if (i < 2) --open_count;
                close(fds[i].fd);
                fds[i].fd = -1;
                continue;
            }
            into[i]->append(buffer, static_cast<std::size_t>(n));
        }
        // The search covers all output so far, so a trigger split across reads is still found; an
        // empty trigger matches after the first round.
        if (!triggered && result.out.find(trigger) != std::string::npos) {
            triggered = true;
            at_trigger(pid, master);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (fds[2].fd >= 0) close(fds[2].fd);
    // A program ended by SIGINT, signal 2, gives 130.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

void type_ctrl_c(int terminal, int presses) {
    for (int k = 0; k < presses; ++k) {
        if (k > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        (void)!::write(terminal, "\x03", 1);  // the terminal's own interrupt character
    }
}

}  // namespace test_support

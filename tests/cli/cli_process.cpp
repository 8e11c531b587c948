#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace cli_test {

namespace {

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        read = fds[0];
        write = fds[1];
    }
};

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

CliResult run(const CliCall& call, const std::string& trigger, int interrupts) {
    Pipe in, out, err;
    std::vector<std::string> argv_text{CLI_PROGRAM};
    argv_text.insert(argv_text.end(), call.args.begin(), call.args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        if (call.input) {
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
        execv(argv[0], argv.data());
        _exit(127);
    }
    close_fd(in.read);
    close_fd(out.write);
    close_fd(err.write);
    if (call.input) (void)!::write(in.write, call.input->data(), call.input->size());
    close_fd(in.write);

    CliResult result;
    bool interrupted = interrupts == 0;
    pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
                continue;
            }
            into[i]->append(buffer, static_cast<std::size_t>(n));
        }
        if (!interrupted && result.out.find(trigger) != std::string::npos) {
            interrupted = true;
            for (int k = 0; k < interrupts; ++k) {
                if (k > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                kill(pid, SIGINT);
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace

CliResult run_cli(const CliCall& call) { return run(call, {}, 0); }

CliResult run_cli_interrupted(const CliCall& call, const std::string& trigger, int interrupts) {
    return run(call, trigger, interrupts);
}

}  // namespace cli_test

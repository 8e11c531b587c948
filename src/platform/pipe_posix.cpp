/*
 * Implements PipeEnd over a POSIX file descriptor, with -1 meaning closed. A move hands the
 * descriptor over and leaves -1 behind. Reads and writes are retried when a signal interrupts
 * them, and any other failure throws std::system_error built from errno. make_pipe creates both
 * ends close-on-exec, so a child started with exec does not inherit them.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/pipe.h"

namespace platform {

namespace {

std::system_error last_error(const char* what) { return {errno, std::generic_category(), what}; }

// A write to a pipe whose reader died must fail with EPIPE, not kill the whole program.
void ignore_sigpipe_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        // Only a default action is replaced: a handler, or an ignore set elsewhere, stays as it
        // is.
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            signal(SIGPIPE, SIG_IGN);
        }
    });
}

}  // namespace

PipeEnd::PipeEnd(PipeEnd&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

PipeEnd& PipeEnd::operator=(PipeEnd&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

PipeEnd::~PipeEnd() { close(); }

bool PipeEnd::is_open() const { return handle_ >= 0; }

std::size_t PipeEnd::read_some(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(handle_, buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw last_error("pipe read");
    }
}

void PipeEnd::write_all(std::string_view data) {
    ignore_sigpipe_once();
    while (!data.empty()) {
        const ssize_t n = ::write(handle_, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw last_error("pipe write");
        }
        // A short write leaves the rest of the view for the next pass.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PipeEnd::close() {
    if (handle_ >= 0) ::close(std::exchange(handle_, -1));
}

Pipe make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw last_error("pipe");
    return Pipe{PipeEnd(fds[0]), PipeEnd(fds[1])};
}

}  // namespace platform

/*
 * Turns SIGINT and SIGTERM into counted requests. The signal handler only bumps an atomic count
 * and writes one byte into a pipe, and a watcher thread reads those bytes and calls the handler
 * outside signal context. The constructor starts the watcher before installing the handlers and
 * keeps the previous actions. The destructor restores those first, then sends the ending byte,
 * joins the watcher and closes the pipe.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/interrupts.h"

namespace platform {

namespace {

// A signal handler may touch nothing but these: it counts, and wakes the watcher through a pipe.
std::atomic<int> interrupts{0};
int wake_read = -1;
int wake_write = -1;
constexpr char interrupted = 1;
constexpr char ending = 0;

struct sigaction previous_int {};
struct sigaction previous_term {};
std::thread watcher;

void on_signal(int) {
    const int saved = errno;
    interrupts.fetch_add(1);
    (void)!write(wake_write, &interrupted, 1);
    errno = saved;
}

void watch(InterruptRequests::Handler handler) {
    int seen = 0;
    for (;;) {
        char byte = ending;
        const ssize_t n = read(wake_read, &byte, 1);
        // A read cut short by a signal is retried; end of file or the ending byte stops the
        // watcher.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || byte == ending) return;
        // The handler gets this thread's own count of bytes read, which can trail `interrupts`
        // while bytes are still queued.
        ++seen;
        if (handler) handler(seen);
    }
}

}  // namespace

InterruptRequests::InterruptRequests(Handler on_interrupt) {
    interrupts = 0;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;  // then interrupts end the program as before
    wake_read = fds[0];
    wake_write = fds[1];
    watcher = std::thread(watch, std::move(on_interrupt));
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous_int);
    sigaction(SIGTERM, &action, &previous_term);
}

InterruptRequests::~InterruptRequests() {
    if (wake_write < 0) return;
    sigaction(SIGINT, &previous_int, nullptr);
    sigaction(SIGTERM, &previous_term, nullptr);
    (void)!write(wake_write, &ending, 1);
    watcher.join();
    close(wake_read);
    close(wake_write);
    wake_read = wake_write = -1;
}

int InterruptRequests::count() const { return interrupts.load(); }

}  // namespace platform

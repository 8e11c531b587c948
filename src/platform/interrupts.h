#pragma once

#include <functional>

namespace platform {

// Ctrl+C and Ctrl+Break in the console the program runs in (SetConsoleCtrlHandler on Windows;
// SIGINT and SIGTERM elsewhere) taken as requests instead of ending the program mid-entry: the
// first asks for a stop, a second for the end at once, as the program decides. While one of these
// lives, `on_interrupt` is called with the count so far, on a thread of its own (never in a
// signal handler), once for every interrupt. One at a time; its end restores what was there.
class InterruptRequests {
public:
    using Handler = std::function<void(int count)>;

    explicit InterruptRequests(Handler on_interrupt = nullptr);
    ~InterruptRequests();
    InterruptRequests(const InterruptRequests&) = delete;
    InterruptRequests& operator=(const InterruptRequests&) = delete;

    // Thread-safe.
    int count() const;
    bool stop_requested() const { return count() > 0; }
};

}  // namespace platform

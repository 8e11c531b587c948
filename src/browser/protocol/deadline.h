#pragma once

#include <chrono>
#include <string>

namespace browser::detail {

using Clock = std::chrono::steady_clock;

// When a call must give up, and what it was waiting for, so that the time-out reads
// "Timeout 5000ms exceeded waiting for get_by_text("주소록") to be visible".
struct Deadline {
    Clock::time_point at;
    int timeout_ms = 0;
    std::string what;

    static Deadline in(int timeout_ms, std::string what);
    bool expired() const { return Clock::now() >= at; }
    std::chrono::milliseconds remaining() const;
    [[noreturn]] void fail() const;
};

// Protocol commands that no caller gave a time-out: the browser answers them at once unless
// it is hung, so this only bounds a hang.
inline constexpr int command_timeout_ms = 30000;

}  // namespace browser::detail

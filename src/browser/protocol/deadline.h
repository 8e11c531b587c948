#pragma once

#include <chrono>
#include <string>

namespace browser::protocol {

using Clock = std::chrono::steady_clock;

// When a call must give up, and what it was waiting for, in Korean, so that the time-out reads
// "시간 초과(5000 ms): 텍스트 '주소록' 표시 대기".
struct Deadline {
    Clock::time_point at;
    int timeout_ms = 0;
    std::string what;

    static Deadline in(int timeout_ms, std::string what);
    bool expired() const { return Clock::now() >= at; }
    std::chrono::milliseconds remaining() const;
    // The time-out's text; `why`, when the waiter knows it, ends it: " — 비활성".
    std::string timeout_text(const std::string& why = {}) const;
    [[noreturn]] void fail(const std::string& why = {}) const;
};

// Protocol commands that no caller gave a time-out: the browser answers them at once unless
// it is hung, so this only bounds a hang.
inline constexpr int command_timeout_ms = 30000;

}  // namespace browser::protocol

#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

// Runs `attempt` until it returns no error, or `worth_another_try` says the error will not pass by
// waiting, or the pauses are used up: 20 ms doubling to 500 ms, nine in all, about 2.6 s. Returns the
// last attempt's error. For what another process still holds a moment longer (a browser that has
// just ended and its helpers).
template <class Attempt, class Retryable>
auto retry_with_backoff(Attempt attempt, Retryable worth_another_try) {
    auto pause = std::chrono::milliseconds(20);
    for (int pauses_left = 9;; --pauses_left) {
        auto error = attempt();
        if (!error || pauses_left == 0 || !worth_another_try(error)) return error;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(500));
    }
}

}  // namespace platform

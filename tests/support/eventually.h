#pragma once

#include <chrono>
#include <functional>

namespace test_support {

// Asks `done` until it says yes or `limit` has passed, and returns its last answer. For what comes
// about asynchronously to the test: a process reaped, a window mapped, a server listening.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5),
                std::chrono::milliseconds pause = std::chrono::milliseconds(20));

}  // namespace test_support

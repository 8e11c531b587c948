#include "support/eventually.h"

#include <thread>

namespace test_support {

// Asks `done` every `pause` until `limit` passes; past the deadline it asks once more, so a
// condition met during the last sleep still counts.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit,
                std::chrono::milliseconds pause) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return done();
        std::this_thread::sleep_for(pause);
    }
    return true;
}

}  // namespace test_support

/*
 * Builds deadlines from millisecond time-outs and turns an expiry into a TimeoutError whose text
 * names the wait.
 */
#include "browser/protocol/deadline.h"

#include <algorithm>

#include "browser/errors.h"

namespace browser::protocol {

Deadline Deadline::in(int timeout_ms, std::string what) {
    // A time-out of 0 waits for ever, as in Playwright.
    const auto span = timeout_ms > 0 ? std::chrono::milliseconds(timeout_ms) : std::chrono::hours(24 * 365);
    return Deadline{Clock::now() + span, timeout_ms, std::move(what)};
}

std::chrono::milliseconds Deadline::remaining() const {
    // Clamped so a past deadline reports 0 rather than a negative span.
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now()));
}

std::string Deadline::timeout_text(const std::string& why) const {
    return "시간 초과(" + std::to_string(timeout_ms) + " ms): " + what + why;
}

void Deadline::fail(const std::string& why) const { throw TimeoutError(timeout_text(why)); }

}  // namespace browser::protocol

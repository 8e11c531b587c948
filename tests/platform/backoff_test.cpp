/*
 * Checks platform::retry_with_backoff against an attempt that fails a set number of times: busy
 * errors are retried, other errors end it at once, and at most ten calls are made. Each case's
 * expected call count and outcome follow from the failures it is given and from what only_busy
 * lets through.
 */
#include "platform/backoff.h"

#include <gtest/gtest.h>

#include <functional>
#include <system_error>

namespace {

// An attempt that fails `failures` times with `error`, then succeeds.
struct Flaky {
    int failures;
    std::errc error;
    int calls = 0;
    std::error_code operator()() {
        // The call count is raised first, so with failures 3 the calls numbered 1 to 3 fail and
        // the fourth succeeds.
        return ++calls <= failures ? std::make_error_code(error) : std::error_code();
    }
};

bool only_busy(const std::error_code& e) { return e == std::errc::device_or_resource_busy; }

TEST(Backoff, RetriesOnlyWhatIsWorthAnotherTryAndGivesUpAfterNinePauses) {
    struct Case {
        int failures;
        std::errc error;
        int calls;
        bool succeeds;
    } cases[] = {
        {0, std::errc::device_or_resource_busy, 1, true},
        {3, std::errc::device_or_resource_busy, 4, true},
        {2, std::errc::permission_denied, 1, false},  // waiting does not mend it
        {50, std::errc::device_or_resource_busy, 10, false},
    };
    for (const Case& c : cases) {
        Flaky attempt{c.failures, c.error};
        // std::ref makes the retries count on this attempt rather than on a copy, so attempt.calls
        // can be checked afterwards.
        const std::error_code error = platform::retry_with_backoff(std::ref(attempt), only_busy);
        EXPECT_EQ(attempt.calls, c.calls) << c.failures;
        EXPECT_EQ(!error, c.succeeds) << c.failures;
    }
}

}  // namespace

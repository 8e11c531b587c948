/*
 * Drains a child's output pipe on a thread of its own until end of file, and lets the caller wait
 * for that text either without limit or only until a deadline.
 */
#include "platform/run_captured.h"

namespace platform::detail {

std::future<std::string> collect_output(PipeEnd from) {
    return std::async(std::launch::async, [from = std::move(from)]() mutable {
        std::string output;
        char buffer[4096];
        // A read that throws ends collection quietly, and whatever was read before it is still
        // returned.
        try {
            while (const std::size_t n = from.read_some(buffer, sizeof buffer)) output.append(buffer, n);
        } catch (...) {
        }
        return output;
    });
}

bool output_complete_by(std::future<std::string>& output, std::optional<Clock::time_point> deadline) {
    if (!deadline) {
        output.wait();
        return true;
    }
    return output.wait_until(*deadline) == std::future_status::ready;
}

}  // namespace platform::detail

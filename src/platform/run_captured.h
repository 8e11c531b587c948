#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/pipe.h"

namespace platform {

struct CapturedRun {
    int exit_status = 0;
    std::string output;  // standard output and standard error, interleaved as written
};

// Runs `program` with `args` and no shell in between, waits for it to end, and returns its
// exit status and merged output. A bare program name is looked up on PATH (POSIX) or as the
// caller resolved it (Windows: give a full path). nullopt when the program cannot be started,
// and when it has not ended and closed its output within `time_limit`: it is ended then, with
// every process it started (its process group; on Windows its job).
std::optional<CapturedRun> run_captured(const std::filesystem::path& program,
                                        const std::vector<std::string>& args,
                                        std::optional<std::chrono::milliseconds> time_limit = std::nullopt);

namespace detail {

using Clock = std::chrono::steady_clock;

// What a program writes into `from` until every writer has closed it, read on a thread of its own.
std::future<std::string> collect_output(PipeEnd from);

// Whether `output` is complete by `deadline` (none: however long it takes).
bool output_complete_by(std::future<std::string>& output, std::optional<Clock::time_point> deadline);

}  // namespace detail

}  // namespace platform

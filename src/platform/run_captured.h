#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct CapturedRun {
    int exit_status = 0;
    std::string output;  // standard output and standard error, interleaved as written
};

// Runs `program` with `args` and no shell in between, waits for it to end, and returns its
// exit status and merged output. A bare program name is looked up on PATH (POSIX) or as the
// caller resolved it (Windows: give a full path). nullopt when the program cannot be started.
std::optional<CapturedRun> run_captured(const std::filesystem::path& program,
                                        const std::vector<std::string>& args);

}  // namespace platform

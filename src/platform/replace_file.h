#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` to `path` whole or not at all: into a new file in the same folder, flushed to
// the disk, then renamed over `path` (MoveFileExW with MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH on Windows), so that a reader never sees half a file and a failure at
// any point leaves the old one as it was. A file replaced keeps its permissions (POSIX). Gives
// the reason, in the system's words, when it could not; the new file is gone then.
std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform

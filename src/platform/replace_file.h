#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Why a result is not written where a link stands.
inline constexpr std::string_view link_refused =
    "링크입니다. 링크도, 링크가 가리키는 파일도 바꾸지 않으니 링크가 아닌 파일 이름을 주세요";

// Writes `bytes` to `path` whole or not at all: into a new file in the same folder, flushed to
// the disk, then renamed over `path`, so that a reader never sees half a file and a failure at
// any point leaves the old one as it was. A file replaced keeps its protection: on POSIX its
// permissions, set on the new file (created 0600) and checked before the rename, and a new file
// gets the user's default (0666 less the umask); on Windows ReplaceFileW puts the new file in the
// old one's place with its access list (copied to the new file first, for systems that do not),
// MoveFileExW where there is none yet. A link at `path` is refused (link_refused), never
// replaced nor followed. What an earlier save cut off left beside its result (temp_beside.h) is
// removed first. Gives the reason, in the system's words, when it could not; the new file is
// gone then.
std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform

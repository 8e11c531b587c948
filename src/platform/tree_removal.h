#pragma once

#include <filesystem>
#include <system_error>

namespace platform {

// Removes `path` (a folder with everything in it, or a file) without ever following a link: a
// symbolic link, or on Windows a junction, is removed itself and what it points to stays. A path
// that does not exist counts as removed; otherwise the first error met, after removing all it could.
std::error_code remove_tree(const std::filesystem::path& path);

// Removes everything inside the folder `dir` the same way, except the entry named `keep` (none
// when empty); `dir` itself stays.
std::error_code remove_contents(const std::filesystem::path& dir, const std::filesystem::path& keep);

// Whether a removal that failed with `error` may succeed a moment later, once what another process
// still holds is let go.
bool removal_worth_retrying(const std::error_code& error);

// Whether `path` is a folder itself (not a link to one) that belongs to the current user.
bool is_own_directory(const std::filesystem::path& path);

}  // namespace platform

#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct Sweep {
    std::vector<std::filesystem::path> removed;
    std::vector<std::filesystem::path> not_removed;  // left behind, but something in them would not go
};

// A folder without a lock file counts as left behind only once it has been unchanged this long:
// a folder has none for a moment while it is made, and those of older versions never had one.
inline constexpr std::chrono::minutes unmarked_dir_age{10};

// Removes the folders directly in temp_folder() whose names start with `prefix`, that belong to
// the current user, and that were marked live (TempDir::Mark::live) by a process that has ended
// since. A folder whose mark is still held stays, whichever process holds it; one without a mark
// stays while younger than `unmarked_age`. Links are never followed, neither one named like such
// a folder nor one inside it. Never throws.
Sweep remove_abandoned_temp_dirs(const std::string& prefix,
                                 std::chrono::seconds unmarked_age = unmarked_dir_age);

}  // namespace platform

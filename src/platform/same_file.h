#pragma once

#include <filesystem>

namespace platform {

// Whether `a` and `b` name one file however they are spelt: "." and "..", a symbolic link, a
// second hard link, another letter case where the file system ignores it (Windows). A path that
// does not exist yet is compared by its fullest canonical form.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace platform

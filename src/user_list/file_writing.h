#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace user_list {

// Writes `bytes` to `path`, replacing the file; why not, when it could not.
std::optional<std::string> replace_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace user_list

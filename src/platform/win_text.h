#pragma once

// Windows only: the one place where UTF-8 text becomes UTF-16 for the API and back.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
inline std::string narrow_path(const std::filesystem::path& path) { return narrow(path.native()); }

}  // namespace platform::win

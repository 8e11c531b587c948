#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// `text` without leading and trailing white space: ASCII white space and the Unicode spaces a
// Korean keyboard or a pasted address can bring (no-break space, ideographic space, …).
std::string trim(std::string_view text);

// The path as UTF-8, whatever the system's narrow code page (path::string() is ANSI under MSVC).
std::string path_to_utf8(const std::filesystem::path& path);

// The path a UTF-8 text names, whatever the system's narrow code page.
std::filesystem::path utf8_to_path(std::string_view text);

}  // namespace common

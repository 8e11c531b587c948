#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// `text` without leading and trailing white space: ASCII white space and the Unicode spaces a
// Korean keyboard or a pasted address can bring (no-break space, ideographic space, …).
std::string trim(std::string_view text);

// One code point at the front of UTF-8 `text`: its value and its length in bytes; length 0 when
// the bytes there are no well-formed sequence (a stray or missing continuation byte, an overlong
// form, a surrogate, a value beyond U+10FFFF) or `text` is empty.
struct Utf8Sequence {
    char32_t code = 0;
    std::size_t length = 0;
};
Utf8Sequence decode_utf8(std::string_view text);

// How many code points UTF-8 `text` holds: its bytes but the continuation bytes.
std::size_t code_points(std::string_view text);

// The path as UTF-8, whatever the system's narrow code page (path::string() is ANSI under MSVC).
std::string path_to_utf8(const std::filesystem::path& path);

// The path a UTF-8 text names, whatever the system's narrow code page.
std::filesystem::path utf8_to_path(std::string_view text);

}  // namespace common

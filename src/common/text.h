#pragma once

#include <filesystem>
#include <optional>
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

// At most `limit` code points of UTF-8 `text` (limit > 0), the last of them "…" where there were
// more.
std::string cut_to(std::string_view text, std::size_t limit);

// A character that shows nothing of itself where it stands: a format character (Unicode Cf: zero
// width spaces and joiners, the bidi controls, the soft hyphen, the BOM, the tags, …), a space
// other than U+0020 (no-break, ideographic, the line and paragraph separators, …) or a Hangul
// filler (U+115F, U+1160, U+3164, U+FFA0).
bool is_invisible(char32_t c);

// The first invisible character of UTF-8 `text` (bytes that are no UTF-8 are passed over), if any.
std::optional<char32_t> first_invisible(std::string_view text);

// Removes every invisible character from UTF-8 `text`; how many there were.
std::size_t remove_invisible(std::string& text);

// "U+200B": the code point as Unicode writes it, four hex digits at least.
std::string code_point_text(char32_t c);

// The path as UTF-8, whatever the system's narrow code page (path::string() is ANSI under MSVC).
std::string path_to_utf8(const std::filesystem::path& path);

// The path a UTF-8 text names, whatever the system's narrow code page.
std::filesystem::path utf8_to_path(std::string_view text);

}  // namespace common

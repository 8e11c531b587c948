#include "common/text.h"

#include <array>

namespace common {

namespace {

// UTF-8 encodings of the Unicode white space characters beyond ASCII.
constexpr std::array<std::string_view, 19> unicode_spaces = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// Also the four information separators U+001C..U+001F, which Unicode counts as white space.
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f'); }

// Length of the white space character at the start of `s`, or 0.
std::size_t leading_space(std::string_view s) {
    if (!s.empty() && is_ascii_space(s.front())) return 1;
    for (std::string_view sp : unicode_spaces) {
        if (s.starts_with(sp)) return sp.size();
    }
    return 0;
}

std::size_t trailing_space(std::string_view s) {
    if (!s.empty() && is_ascii_space(s.back())) return 1;
    for (std::string_view sp : unicode_spaces) {
        if (s.ends_with(sp)) return sp.size();
    }
    return 0;
}

}  // namespace

std::string trim(std::string_view text) {
    while (std::size_t n = leading_space(text)) text.remove_prefix(n);
    while (std::size_t n = trailing_space(text)) text.remove_suffix(n);
    return std::string(text);
}

std::string path_to_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path utf8_to_path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace common

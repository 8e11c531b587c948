/*
 * Cleans and measures UTF-8 text taken from outside. decode_utf8 reads one code point at a time,
 * and first_invisible and remove_invisible walk text with it, stepping one byte past anything
 * malformed so such bytes are neither flagged nor dropped. is_invisible combines a table of
 * format-character ranges with the unusual spaces and the Hangul fillers. trim strips ASCII white
 * space and a separate list of encoded Unicode spaces from both ends. The path helpers copy bytes
 * between std::u8string and std::string unchanged.
 */
#include "common/text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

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
    // The one-byte ASCII test comes first; otherwise each encoded space is tried as a prefix, and
    // its byte length is what trim removes.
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

// The format characters (Unicode 15.1, general category Cf), as ranges.
constexpr std::pair<char32_t, char32_t> format_characters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool is_unusual_space(char32_t c) {
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_hangul_filler(char32_t c) { return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0; }

}  // namespace

bool is_invisible(char32_t c) {
    // Every range below starts at U+00A0 or later, so anything lower is never invisible. U+0085 is
    // trimmed as a space but is never reported here.
    if (c < 0xA0) return false;
    const bool format = std::any_of(std::begin(format_characters), std::end(format_characters),
                                    [c](const auto& range) { return c >= range.first && c <= range.second; });
    return format || is_unusual_space(c) || is_hangul_filler(c);
}

std::optional<char32_t> first_invisible(std::string_view text) {
    while (!text.empty()) {
        const Utf8Sequence d = decode_utf8(text);
        if (d.length != 0 && is_invisible(d.code)) return d.code;
        // A malformed byte is passed over alone, so the byte after it is tried as a fresh lead.
        text.remove_prefix(d.length == 0 ? 1 : d.length);
    }
    return std::nullopt;
}

std::size_t remove_invisible(std::string& text) {
    std::string kept;
    std::size_t removed = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const Utf8Sequence d = decode_utf8(rest);
        const std::size_t length = d.length == 0 ? 1 : d.length;
        if (d.length != 0 && is_invisible(d.code)) {
            ++removed;
        } else {
            kept.append(rest.substr(0, length));
        }
        rest.remove_prefix(length);
    }
    text = std::move(kept);
    return removed;
}

std::string code_point_text(char32_t c) {
    char text[16];
    // Padded to four hex digits at least: 0x200B gives "U+200B", and 0xE0001 gives "U+E0001".
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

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

// Example: the bytes C3 A9 take the two-byte branch with code = 0xC3 & 0x1F = 0x03, then (0x03 <<
// 6) | (0xA9 & 0x3F) = 0xE9. Since 0xE9 is at least 0x80, the result is {0xE9, 2}.
Utf8Sequence decode_utf8(std::string_view text) {
    if (text.empty()) return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // Lead bytes 0xC0 and 0xC1 fall to the final else because they could only begin overlong
    // two-byte forms; 0xF5 and above would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // `least` catches the overlong forms the lead byte alone lets through: E0 80 80 decodes to 0,
    // which is below 0x800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}

std::size_t code_points(std::string_view text) {
    // Each byte that is not a continuation byte counts once, so a stray malformed byte counts as a
    // code point too.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string cut_to(std::string_view text, std::size_t limit) {
    if (code_points(text) <= limit) return std::string(text);
    std::size_t i = 0;
    for (std::size_t kept = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && kept++ == limit - 1) break;
    return std::string(text.substr(0, i)) + "…";
}

}  // namespace common

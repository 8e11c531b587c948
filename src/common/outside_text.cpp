#include "common/outside_text.h"

#include <cstdio>

#include "common/text.h"

namespace common {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

bool is_bidi_control(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// A line or paragraph break to a text view, though no control character.
bool is_unicode_break(char32_t c) { return c == 0x2028 || c == 0x2029; }

std::string escape(char32_t c) {
    char text[16];
    if (c < 0x80) {
        std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(c));
    } else {
        std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(c));
    }
    return text;
}

}  // namespace

std::string outside_text(std::string_view text, LineBreaks breaks) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Sequence d = decode_utf8(text);
        if (d.length == 0) {
            out += replacement;
            text.remove_prefix(1);
            continue;
        }
        const char32_t c = d.code;
        const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
        if ((control && !(c == '\n' && breaks == LineBreaks::keep)) || is_bidi_control(c) ||
            is_unicode_break(c)) {
            out += escape(c);
        } else {
            out.append(text.substr(0, d.length));
        }
        text.remove_prefix(d.length);
    }
    return out;
}

}  // namespace common

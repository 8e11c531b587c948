/*
 * Makes outside text fit to show: filtered decodes the text one UTF-8 sequence at a time, puts
 * U+FFFD for each byte that does not decode, writes controls and invisible characters as hex
 * escapes and copies everything else. outside_text and shown_text differ only in whether "\" is
 * doubled.
 */
#include "common/outside_text.h"

#include <cstdio>

#include "common/text.h"

namespace common {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

bool is_control(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// One escape form a character: each says how many hex digits follow, so none runs into the next.
std::string escape(char32_t c) {
    // The longest escape, "\U" and eight digits, takes 11 bytes with its terminator.
    char text[16];
    if (c < 0x80) {
        std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(c));
    } else if (c <= 0xFFFF) {
        std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(c));
    } else {
        std::snprintf(text, sizeof text, "\\U%08X", static_cast<unsigned>(c));
    }
    return text;
}

enum class Backslash { escape, keep };

std::string filtered(std::string_view text, LineBreaks breaks, Backslash backslash) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Sequence d = decode_utf8(text);
        // Only one byte is dropped, so decoding picks up again at the next byte: two stray bytes
        // give two U+FFFD.
        if (d.length == 0) {
            out += replacement;
            text.remove_prefix(1);
            continue;
        }
        const char32_t c = d.code;
        if (c == '\\' && backslash == Backslash::escape) {
            out += "\\\\";
        } else if ((is_control(c) && !(c == '\n' && breaks == LineBreaks::keep)) || is_invisible(c)) {
            out += escape(c);
        } else {
            // The original bytes of the sequence are copied as they came in, not re-encoded from
            // the code point.
            out.append(text.substr(0, d.length));
        }
        text.remove_prefix(d.length);
    }
    return out;
}

}  // namespace

std::string outside_text(std::string_view text, LineBreaks breaks) {
    return filtered(text, breaks, Backslash::escape);
}

std::string shown_text(std::string_view text, LineBreaks breaks) {
    return filtered(text, breaks, Backslash::keep);
}

}  // namespace common

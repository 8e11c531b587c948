#include "user_list/email_key.h"

#include <string_view>

#include "common/text.h"

namespace user_list {

namespace {

// One letter's lower case, or the letter itself: the single-code-point folds of the scripts an
// office's addresses use.
char32_t lower_of(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F) ||
        (c >= 0xFF21 && c <= 0xFF3A))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// `text` (UTF-8) with its upper-case letters made lower-case.
std::string fold_case(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const common::Utf8Sequence c = common::decode_utf8(std::string_view(text).substr(i));
        if (c.length == 0) {
            out += text[i++];  // not UTF-8: kept as it is
            continue;
        }
        append_utf8(out, lower_of(c.code));
        i += c.length;
    }
    return out;
}

}  // namespace

std::string email_key(const std::string& email) { return fold_case(common::trim(email)); }

}  // namespace user_list

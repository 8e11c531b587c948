#include "platform/text_decoding.h"

#include "common/text.h"

namespace platform {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// The length of the well-formed UTF-8 sequence at the front of `bytes`, 0 if there is none.
std::size_t sequence_length(std::string_view bytes) { return common::decode_utf8(bytes).length; }

// U+0080 to U+009F, which Windows' code page 949 makes of the byte 0x80 though CP949 leaves it
// undefined (iconv refuses it): no Korean text holds these, so both systems answer alike.
bool has_c1_control(std::string_view utf8) {
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if (static_cast<unsigned char>(utf8[i]) == 0xC2 && next >= 0x80 && next <= 0x9F) return true;
    }
    return false;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t n = sequence_length(bytes);
        if (n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

std::string drop_invalid_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = sequence_length(bytes);
        if (n > 0) text.append(bytes.substr(0, n));
        bytes.remove_prefix(n > 0 ? n : 1);
    }
    return text;
}

std::optional<std::string> decode_korean_text(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    if (bytes.starts_with(utf8_bom)) {
        bytes.remove_prefix(utf8_bom.size());
        if (!is_valid_utf8(bytes)) return std::nullopt;  // a UTF-8 mark on something else
        return std::string(bytes);
    }
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::optional<std::string> text = cp949_to_utf8(bytes);
    if (text && has_c1_control(*text)) return std::nullopt;
    return text;
}

}  // namespace platform

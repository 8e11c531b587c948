#include "platform/text_decoding.h"

namespace platform {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// The length of the sequence that starts with `lead` and the range its first continuation byte
// must lie in (which rules out overlong forms, surrogates and values beyond U+10FFFF); 0 if
// `lead` starts none.
struct SequenceShape {
    int length;
    unsigned char low;
    unsigned char high;
};

SequenceShape shape_of(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// The length of the well-formed UTF-8 sequence at the front of `bytes` (not empty), 0 if there is none.
std::size_t sequence_length(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return 1;
    const SequenceShape shape = shape_of(lead);
    if (shape.length == 0 || bytes.size() < static_cast<std::size_t>(shape.length)) return 0;
    const auto first = static_cast<unsigned char>(bytes[1]);
    if (first < shape.low || first > shape.high) return 0;
    for (int k = 2; k < shape.length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if (next < 0x80 || next > 0xBF) return 0;
    }
    return static_cast<std::size_t>(shape.length);
}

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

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

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const SequenceShape shape = shape_of(lead);
        if (shape.length == 0 || bytes.size() - i < static_cast<std::size_t>(shape.length)) return false;
        const auto first = static_cast<unsigned char>(bytes[i + 1]);
        if (first < shape.low || first > shape.high) return false;
        for (int k = 2; k < shape.length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < 0x80 || next > 0xBF) return false;
        }
        i += shape.length;
    }
    return true;
}

std::optional<std::string> decode_korean_text(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    if (bytes.starts_with(utf8_bom)) {
        bytes.remove_prefix(utf8_bom.size());
        if (!is_valid_utf8(bytes)) return std::nullopt;  // a UTF-8 mark on something else
        return std::string(bytes);
    }
    if (is_valid_utf8(bytes)) return std::string(bytes);
    return cp949_to_utf8(bytes);
}

}  // namespace platform

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A text file as Korean Windows programs write it, as UTF-8: UTF-8 with or without a byte-order
// mark (strict UTF-8 is tried first), else CP949, of which EUC-KR is a part (Korean Excel's CSV).
// Nothing when the bytes are neither, or hold a NUL, which no text file does (UTF-16 is full of them).
std::optional<std::string> decode_korean_text(std::string_view bytes);

// CP949 bytes as UTF-8; nothing when they are not valid CP949. iconv on POSIX,
// MultiByteToWideChar on Windows. Throws std::runtime_error when the system cannot convert at all.
std::optional<std::string> cp949_to_utf8(std::string_view bytes);

// Well-formed UTF-8: no stray or missing continuation bytes, overlong forms, surrogates or values
// beyond U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The bytes with every byte that is not part of well-formed UTF-8 left out.
std::string drop_invalid_utf8(std::string_view bytes);

}  // namespace platform

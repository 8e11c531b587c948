/*
 * Converts CP949 bytes to UTF-8 through code page 949: one MultiByteToWideChar call measures the
 * UTF-16 length, a second fills it, and the result is narrowed.
 */
#include <windows.h>

#include <stdexcept>

#include "platform/text_decoding.h"
#include "platform/win_text.h"

namespace platform {

namespace {
constexpr UINT code_page_949 = 949;  // Korean (Unified Hangul Code), which holds EUC-KR
}  // namespace

std::optional<std::string> cp949_to_utf8(std::string_view bytes) {
    // A zero input length makes MultiByteToWideChar fail, which would be taken below for an
    // unusable code page.
    if (bytes.empty()) return std::string();
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(code_page_949, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (n <= 0) {
        // MB_ERR_INVALID_CHARS makes an undecodable byte fail with this error, so it means the
        // bytes are not CP949.
        if (GetLastError() == ERROR_NO_UNICODE_TRANSLATION) return std::nullopt;
        throw std::runtime_error("CP949 변환을 쓸 수 없습니다 (code page 949)");
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(code_page_949, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), n);
    return win::narrow(wide);
}

}  // namespace platform

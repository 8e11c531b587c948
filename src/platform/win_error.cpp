/*
 * Supplies an error category whose messages come from FormatMessageW as UTF-16 and are narrowed to
 * UTF-8, and last_error, which wraps GetLastError in it. The category is a function-local static,
 * so every code refers to one instance.
 */
#include "platform/win_error.h"

#include "platform/win_text.h"

namespace platform::win {

namespace {

class SystemCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override {
        wchar_t* text = nullptr;
        const DWORD n = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        // When FormatMessageW fails, text stays null and n is 0, giving an empty message that
        // falls back to the number below.
        std::wstring message(text, n);
        LocalFree(text);
        // The system's texts end in a line break, often after a full stop.
        while (!message.empty() &&
               (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
            message.pop_back();
        if (message.empty()) return "Windows error " + std::to_string(static_cast<DWORD>(code));
        // Narrowing may throw on text it cannot convert; message still has to return a string, so
        // the number is used then.
        try {
            return narrow(message);
        } catch (...) {
            return "Windows error " + std::to_string(static_cast<DWORD>(code));
        }
    }

    std::error_condition default_error_condition(int code) const noexcept override {
        return std::system_category().default_error_condition(code);
    }
};

}  // namespace

const std::error_category& system_category() {
    static const SystemCategory category;
    return category;
}

std::system_error last_error(const std::string& what) {
    return {static_cast<int>(GetLastError()), system_category(), what};
}

}  // namespace platform::win

// Windows' error texts as the log shows them: the system's own words, in UTF-8 whatever the
// ANSI code page.
#include "platform/win_error.h"

#include <gtest/gtest.h>

#include "platform/text_decoding.h"
#include "platform/win_text.h"

namespace {

std::wstring system_text(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text, n);
    LocalFree(text);
    return message;
}

TEST(WindowsErrors, CarryTheSystemsOwnTextAsUtf8WithoutItsLineBreak) {
    for (const DWORD code :
         {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_SHARING_VIOLATION}}) {
        const std::string message = platform::win::system_category().message(static_cast<int>(code));
        std::wstring expected = system_text(code);
        ASSERT_FALSE(expected.empty()) << code;
        expected.erase(expected.find_last_not_of(L"\r\n ") + 1);
        EXPECT_EQ(message, platform::win::narrow(expected));
        EXPECT_EQ(platform::drop_invalid_utf8(message), message);
        EXPECT_FALSE(message.ends_with("\n")) << message;
    }
}

TEST(WindowsErrors, ACodeWithoutTextIsNamedByItsNumber) {
    EXPECT_EQ(platform::win::system_category().message(0x2ABCDEF), "Windows error 44813807");
}

TEST(WindowsErrors, CompareWithTheStandardConditions) {
    const std::error_code not_found(ERROR_FILE_NOT_FOUND, platform::win::system_category());
    EXPECT_EQ(not_found, std::errc::no_such_file_or_directory);
    const std::error_code denied(ERROR_ACCESS_DENIED, platform::win::system_category());
    EXPECT_EQ(denied, std::errc::permission_denied);
}

TEST(WindowsErrors, TheLastErrorNamesTheCallAndTheText) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    const std::system_error error = platform::win::last_error("open the list");
    EXPECT_EQ(error.code().value(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(std::string(error.what()),
              "open the list: " + platform::win::system_category().message(ERROR_FILE_NOT_FOUND));
}

}  // namespace

// Windows' error texts as the log shows them: the system's own words, in UTF-8 whatever the ANSI
// code page. Run under a Korean locale, code page 949 with Korean system messages (under Wine:
// the Unix locale ko_KR.UTF-8, see CMakeLists.txt), where the ANSI bytes of a Korean text are not
// its UTF-8.
#include "platform/win_error.h"

#include <gtest/gtest.h>

namespace {

struct SystemText {
    DWORD code;
    const char* text;  // without the system's line break
};

// Wine's Korean words for these codes; Windows words them otherwise.
const SystemText korean_texts[] = {
    {ERROR_FILE_NOT_FOUND, "파일을 찾을 수 없습니다."},
    {ERROR_ACCESS_DENIED, "접근이 거부되었습니다."},
    {ERROR_SHARING_VIOLATION, "공유 위반."},
};

TEST(WindowsErrors, CarryTheSystemsOwnKoreanTextAsUtf8WithoutItsLineBreak) {
    ASSERT_EQ(GetACP(), 949u) << "not run under a Korean locale";
    for (const SystemText& expected : korean_texts)
        EXPECT_EQ(platform::win::system_category().message(static_cast<int>(expected.code)), expected.text)
            << expected.code;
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
    EXPECT_EQ(std::string(error.what()), "open the list: 파일을 찾을 수 없습니다.");
}

}  // namespace

// The entries a printer may refuse or cut, as the window's "확인" question and the console program
// list them.
#include "user_list/entry_warnings.h"

#include <gtest/gtest.h>

#include "support/named_case.h"

namespace {

// One row: an address, and whether looks_like_email should accept it.
struct EmailCase : test_support::NamedCase {
    std::string email;
    bool fine;
};

class EmailForm : public testing::TestWithParam<EmailCase> {};

// By these rows, an address passes only with exactly one @ that has text before it, a domain
// holding a dot that is neither first nor last, and no space, tab or ideographic space anywhere.
TEST_P(EmailForm, IsLocalAtDomain) {
    EXPECT_EQ(user_list::looks_like_email(GetParam().email), GetParam().fine);
}

INSTANTIATE_TEST_SUITE_P(Forms, EmailForm,
                         testing::Values(EmailCase{"plain", "kim@example.com", true},
                                         EmailCase{"subdomain", "kim.minsu@mail.example.co.kr", true},
                                         EmailCase{"two_ats", "kim@@example.com", false},
                                         EmailCase{"at_in_domain", "kim@ex@ample.com", false},
                                         EmailCase{"nothing_before", "@example.com", false},
                                         EmailCase{"no_dot", "kim@localhost", false},
                                         EmailCase{"dot_first", "kim@.example.com", false},
                                         EmailCase{"dot_last", "kim@example.com.", false},
                                         EmailCase{"blank", "kim minsu@example.com", false},
                                         EmailCase{"ideographic_space", "kim\xE3\x80\x80@example.com", false},
                                         EmailCase{"tab", "kim@example.\tcom", false}),
                         test_support::case_name);

// Lengths are counted in characters, not bytes. The first name is 20 Hangul characters and 60
// bytes, and it gives no warning, so the limit of 20 is inclusive. The second row breaks both the
// length rule and the form rule, yet its one warning is about length.
TEST(EntryWarnings, NameTheFirstReasonOfEachRowByItsLength) {
    const std::string twenty = "가나다라마바사아자차카타파하가나다라마바";  // 20 characters, 60 bytes
    // 116 letters plus the 12-character domain part make 128 characters, exactly the limit. The
    // third row pads it with spaces, and the fourth row adds one letter to reach 129.
    const std::string email_128 = std::string(116, 'a') + "@example.com";
    const common::UserList users{{twenty, "a@example.com"},
                                 {twenty + "사", "not an email"},
                                 {" Kim ", " " + email_128 + " "},
                                 {"Lee", email_128 + "m"},
                                 {"Park", "park@example"}};
    const auto warnings = user_list::entry_warnings(users);
    // Five rows give three warnings. Index 0 is exactly at the limit, and index 2 is within it
    // once its surrounding spaces are trimmed.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].index, 1u);
    EXPECT_EQ(warnings[0].reason, "이름이 20자를 넘습니다(21자)");
    EXPECT_EQ(warnings[1].index, 3u);
    EXPECT_EQ(warnings[1].reason, "이메일이 128자를 넘습니다(129자)");
    EXPECT_EQ(warnings[2].index, 4u);
    EXPECT_EQ(warnings[2].reason, "이메일 형식이 이상합니다");
    // Each warning index is mapped through the row list: index 1 becomes row 5, index 3 becomes
    // row 8 and index 4 becomes row 9. A fixed heading line comes before them.
    EXPECT_EQ(user_list::entry_warnings_text(warnings, {3, 5, 6, 8, 9}),
              "다음 항목은 복합기에서 거부되거나 잘릴 수 있습니다:\n5행: 이름이 20자를 넘습니다(21자)\n"
              "8행: 이메일이 128자를 넘습니다(129자)\n9행: 이메일 형식이 이상합니다");
}

// A name that holds what shows nothing is sent only when the user says so, as any other warning.
TEST(EntryWarnings, NameAnInvisibleCharacterInAName) {
    // Each name carries one character that shows nothing. The third name is also 21 characters
    // long, counting that character.
    const common::UserList users{{"홍\u200B길동", "hong@example.com"},
                                 {"\u3164", "x@example.com"},
                                 {"김\u00A0철수가나다라마바사아자차카타파하가나다", "kim@example.com"}};
    // The reason names the character by its code point in U+ form with four hex digits.
    const auto warnings = user_list::entry_warnings(users);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].reason, "이름에 보이지 않는 문자(U+200B)가 있습니다");
    EXPECT_EQ(warnings[1].reason, "이름에 보이지 않는 문자(U+3164)가 있습니다");
    EXPECT_EQ(warnings[2].reason, "이름에 보이지 않는 문자(U+00A0)가 있습니다");  // before its length
}

}  // namespace

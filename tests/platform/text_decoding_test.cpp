// Files as Korean Windows programs write them, read as UTF-8; natively through iconv and, in the
// Windows build, through code page 949.
#include "platform/text_decoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/named_case.h"

namespace {

// Holds one file's bytes and what decoding them must give; the first initializer fills the
// NamedCase base, which test_support::case_name, the suite's name generator, turns into each
// test's name.
struct DecodeCase : test_support::NamedCase {
    std::string bytes;
    // An empty string and nothing differ here: the "empty" and "bom_only" cases expect "", while
    // undecodable input expects std::nullopt.
    std::optional<std::string> text;  // nothing: undecodable
};

class DecodeKoreanText : public testing::TestWithParam<DecodeCase> {};

// The optionals are compared whole, so a decoder that returns any text where nothing is expected
// fails, and so does one that returns nothing where "" is expected.
TEST_P(DecodeKoreanText, GivesUtf8OrNothing) {
    EXPECT_EQ(platform::decode_korean_text(GetParam().bytes), GetParam().text);
}

using namespace std::string_literals;

// The `s` suffix on the UTF-16 cases makes std::string keep the embedded zero bytes; a plain
// literal would stop at the first one. A BOM followed by bytes that are not UTF-8 yields nothing
// rather than a second try as CP949, and a lead byte at the very end counts as undecodable.
INSTANTIATE_TEST_SUITE_P(
    Files, DecodeKoreanText,
    testing::Values(
        DecodeCase{"empty", "", ""},
        DecodeCase{"ascii", "Kim,kim@example.com\r\n", "Kim,kim@example.com\r\n"},
        DecodeCase{"utf8", "이름,이메일\n홍길동,hong@example.com\n",
                   "이름,이메일\n홍길동,hong@example.com\n"},
        DecodeCase{"utf8_with_bom", "\xEF\xBB\xBF홍길동\thong@example.com", "홍길동\thong@example.com"},
        DecodeCase{"bom_only", "\xEF\xBB\xBF", ""},
        DecodeCase{"cp949", "\xC8\xAB\xB1\xE6\xB5\xBF,hong@example.com\r\n", "홍길동,hong@example.com\r\n"},
        // 똠 lies beyond EUC-KR, in CP949's extension.
        DecodeCase{"cp949_beyond_euc_kr", "\x8C\x63\xB9\xE6", "똠방"},
        DecodeCase{"cp949_ideographic_space", "\xA1\xA1", "\u3000"},
        DecodeCase{"invalid_in_both", "Kim,\x80kim@example.com", std::nullopt},
        DecodeCase{"trail_byte_cp949_lacks", "\xC8\x41", std::nullopt},
        DecodeCase{"lead_byte_cut_off", "\xC8\xAB\xC8", std::nullopt},
        DecodeCase{"utf16_with_bom", "\xFF\xFEK\0i\0m\0"s, std::nullopt},
        DecodeCase{"utf16_without_bom", "K\0i\0m\0"s, std::nullopt},
        DecodeCase{"bom_before_cp949", "\xEF\xBB\xBF\xC8\xAB\xB1\xE6", std::nullopt}),
    test_support::case_name);

// Holds a byte sequence and whether is_valid_utf8 must accept it; the name goes to the generated
// test name as in DecodeCase.
struct Utf8Case : test_support::NamedCase {
    std::string bytes;
    bool valid;
};

class StrictUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(StrictUtf8, AcceptsOnlyWellFormedText) {
    // Checks the bool answer alone, with no position of the first bad byte.
    EXPECT_EQ(platform::is_valid_utf8(GetParam().bytes), GetParam().valid);
}

// One well-formed mix of Hangul and emoji and the highest allowed sequence must pass. Each
// rejected case breaks a single rule named by the case: an overlong form, a surrogate, a code
// point past the Unicode range, a continuation byte without a lead, a sequence cut short, or a
// lead byte followed by a non-continuation.
INSTANTIATE_TEST_SUITE_P(Sequences, StrictUtf8,
                         testing::Values(Utf8Case{"hangul_and_emoji", "홍길동 ✅ 😀", true},
                                         Utf8Case{"highest_code_point", "\xF4\x8F\xBF\xBF", true},
                                         Utf8Case{"overlong_slash", "\xC0\xAF", false},
                                         Utf8Case{"overlong_three_bytes", "\xE0\x80\xAF", false},
                                         Utf8Case{"surrogate", "\xED\xA0\x80", false},
                                         Utf8Case{"beyond_unicode", "\xF4\x90\x80\x80", false},
                                         Utf8Case{"stray_continuation", "a\x80", false},
                                         Utf8Case{"cut_off", "\xE1\x84", false},
                                         Utf8Case{"continuation_missing", "\xE1\x41\x80", false}),
                         test_support::case_name);

}  // namespace

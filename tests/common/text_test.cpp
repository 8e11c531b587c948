#include "common/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace {

TEST(Trim, RemovesAsciiAndUnicodeSpaceAtBothEndsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"   ", ""},
        {"홍길동", "홍길동"},
        {"  홍 길동\t\r\n", "홍 길동"},
        {"\u3000김철수\u3000", "김철수"},    // ideographic space from a Korean keyboard
        {"\u00A0a@b.c\u00A0", "a@b.c"},      // no-break space from a pasted address
        {"\x1f\t10.0.0.1\x1c", "10.0.0.1"},  // information separators are white space too
        {" a \u3000 b ", "a \u3000 b"},      // inner space stays
        {"\xEC\x95\x88", "\xEC\x95\x88"},    // a syllable whose bytes are no space
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(common::trim(in), out) << in;
}

// Cut as a person counts characters: a syllable is one, never split, the "…" one of the limit.
TEST(CutTo, KeepsAtMostTheLimitInCodePoints) {
    const std::tuple<const char*, std::size_t, const char*> cases[] = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "ab…"},
        {"주소록열기", 5, "주소록열기"},
        {"주소록열기", 3, "주소…"},
        {"a😀b😀", 3, "a😀…"},
    };
    for (const auto& [in, limit, out] : cases) EXPECT_EQ(common::cut_to(in, limit), out) << in;
}

// What a mended cell loses, and what the refusal names.
TEST(Invisible, FoundNamedAndRemoved) {
    struct Case {
        std::string text;
        std::optional<char32_t> first;
        std::string without;
    };
    const Case cases[] = {
        {"hong@example.com", std::nullopt, "hong@example.com"},
        {"김철수@회사.kr", std::nullopt, "김철수@회사.kr"},
        {"hong​@ex ample.com", 0x200B, "hong@example.com"},
        {"﻿aㅤb⁠", 0xFEFF, "ab"},
        {"aÿ­b", 0x00AD,
         "aÿ"
         "b"},  // bytes that are no UTF-8 stay as they are
        {"x󠁁", 0xE0041, "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::first_invisible(c.text), c.first) << c.text;
        std::string mended = c.text;
        common::remove_invisible(mended);
        EXPECT_EQ(mended, c.without) << c.text;
    }
    EXPECT_EQ(common::code_point_text(0x200B), "U+200B");
    EXPECT_EQ(common::code_point_text(0xA0), "U+00A0");
    EXPECT_EQ(common::code_point_text(0xE0041), "U+E0041");
}

}  // namespace

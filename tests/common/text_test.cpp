#include "common/text.h"

#include <gtest/gtest.h>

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

}  // namespace

#include "common/outside_text.h"

#include <gtest/gtest.h>

namespace {

using common::LineBreaks;
using common::outside_text;

TEST(OutsideText, EscapesWhatATerminalObeysOrWhatFakesALine) {
    const std::pair<std::string, std::string> cases[] = {
        {"홍길동 <IT> a@b.c", "홍길동 <IT> a@b.c"},                 // text, markup included, passes
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},  // ESC sequences and BEL
        {"a\rb\tc\x7f", "a\\x0Db\\x09c\\x7F"},                      // CR overwrites a line; TAB; DEL
        {"one\ntwo", "one\\x0Atwo"},                                // an outside line break
        {"\u202Egnp.exe", "\\u202Egnp.exe"},                        // bidi override
        {"a\u2066b\u2069\u200E\u200F\u061C", "a\\u2066b\\u2069\\u200E\\u200F\\u061C"},
        {"x\u0085y\u009B", "x\\u0085y\\u009B"},                          // C1: NEL, CSI
        {"p\u2028q\u2029r", "p\\u2028q\\u2029r"},                        // a text view breaks a line at these
        {"\xff\xc3(\xe0\x80\xafz", "\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFDz"},  // stray, cut, overlong
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},                          // a surrogate's encoding
        {"✅ 등록됨 😀", "✅ 등록됨 😀"},                                    // four-byte characters pass
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(outside_text(in), out) << in;
        EXPECT_EQ(outside_text(outside_text(in)), out) << "filtered twice: " << in;
    }
}

TEST(OutsideText, KeepsTheProgramsOwnLineBreaksWhenAsked) {
    EXPECT_EQ(outside_text("실패\n복합기 화면: \x1b[31m", LineBreaks::keep), "실패\n복합기 화면: \\x1B[31m");
    EXPECT_EQ(outside_text("a\r\nb", LineBreaks::keep), "a\\x0D\nb");
}

}  // namespace

#include "common/outside_text.h"

#include <gtest/gtest.h>

namespace {

using common::LineBreaks;
using common::outside_text;
using common::shown_text;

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
        {"✅ 등록됨 😀 ⚠️",
         "✅ 등록됨 😀 ⚠️"},  // four-byte characters, a variation selector
        // What shows nothing of itself: a pasted address looks clean while it holds these.
        {"hong\u200B\u200C\u200D@x", "hong\\u200B\\u200C\\u200D@x"},  // zero width space, non-joiner, joiner
        {"\u2060\u2061\u2062\u2063\u2064",
         "\\u2060\\u2061\\u2062\\u2063\\u2064"},                       // word joiner, invisible operators
        {"\uFEFFa\u00ADb", "\\uFEFFa\\u00ADb"},                        // a BOM inside, a soft hyphen
        {"\u115F\u1160\u3164\uFFA0", "\\u115F\\u1160\\u3164\\uFFA0"},  // the Hangul fillers
        {"a\u00A0b\u3000c\u2007d\u202Fe",
         "a\\u00A0b\\u3000c\\u2007d\\u202Fe"},                     // no-break, ideographic, figure spaces
        {"tag\U000E0041\U000E007F", "tag\\U000E0041\\U000E007F"},  // tags beyond U+FFFF: eight digits
        // A backslash is doubled: the six characters "\u202E" never pass for an escaped override.
        {"\\u202E \\x1B C:\\temp\\", "\\\\u202E \\\\x1B C:\\\\temp\\\\"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(outside_text(in), out) << in;
}

// The last guards (the log, the boxes, the console, the receipt) show the program's words, which
// quote outside text filtered already: that passes unchanged, anything unfiltered is escaped.
TEST(ShownText, EscapesTheSameButLeavesFilteredTextAsItIs) {
    const std::string raw = "\x1b[2J \u202E \u200B \\u202E \xff";
    const std::string filtered = outside_text(raw);
    EXPECT_EQ(filtered, "\\x1B[2J \\u202E \\u200B \\\\u202E \uFFFD");
    EXPECT_EQ(shown_text("실패: " + filtered), "실패: " + filtered);
    EXPECT_EQ(shown_text(shown_text(raw)), shown_text(raw));
    EXPECT_EQ(shown_text(raw), "\\x1B[2J \\u202E \\u200B \\u202E \uFFFD");
}

TEST(OutsideText, KeepsTheProgramsOwnLineBreaksWhenAsked) {
    EXPECT_EQ(outside_text("실패\n복합기 화면: \x1b[31m", LineBreaks::keep), "실패\n복합기 화면: \\x1B[31m");
    EXPECT_EQ(outside_text("a\r\nb", LineBreaks::keep), "a\\x0D\nb");
    EXPECT_EQ(shown_text("a\r\nb\u2028", LineBreaks::keep), "a\\x0D\nb\\u2028");
}

}  // namespace

/*
 * Checks that UILogger sends each message to standard output and to a pane callback, with every
 * line stamped "[HH:MM:SS] " and a tagged part putting "[tag] " after the stamp. Each test
 * captures standard output with googletest's CaptureStdout around a single log call. Where the
 * clock doesn't matter, each stamp is replaced with a fixed one before comparing. A throwing pane
 * must not stop the message from reaching standard output.
 */
#include "common/ui_logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(UILogger, WritesTimestampedLineToStdoutAndPane) {
    std::vector<std::string> pane;
    common::UILogger log([&](const std::string& line) { pane.push_back(line); });
    testing::internal::CaptureStdout();
    log.log("접속: http://127.0.0.1/");
    const std::string out = testing::internal::GetCapturedStdout();

    // The pane line is checked against a real clock range (hours 00 to 23, minutes and seconds 00
    // to 59) and carries no newline, unlike standard output.
    const std::regex line(R"(\[([01]\d|2[0-3]):[0-5]\d:[0-5]\d\] 접속: http://127\.0\.0\.1/)");
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(\[\d\d:\d\d:\d\d\] 접속: http://127\.0\.0\.1/\n)")))
        << out;
    ASSERT_EQ(pane.size(), 1u);
    EXPECT_TRUE(std::regex_match(pane[0], line)) << pane[0];
}

// A failure with the printer's words under it: a reader of "[HH:MM:SS] msg" lines meets no bare
// line, on standard output and in the pane, and a printer's part says whose each line is.
TEST(UILogger, StampsEveryLineOfAMessage) {
    struct Case {
        const char* name;
        std::string tag;
        std::string message;
        std::vector<std::string> lines;  // as written, after the stamp
    };
    const Case cases[] = {
        {"one_line", "", "✅ 등록됨", {"✅ 등록됨"}},
        {"failure_with_the_screen",
         "",
         "❌ 오류: 저장 실패\n복합기 화면: 오류 \x1b[2J",
         {"❌ 오류: 저장 실패", "복합기 화면: 오류 \\x1B[2J"}},
        {"a_printers_part",
         "10.0.0.5",
         "❌ 오류: 실패\n복합기 화면: x\n",
         {"[10.0.0.5] ❌ 오류: 실패", "[10.0.0.5] 복합기 화면: x", "[10.0.0.5] "}},
    };
    const std::regex stamp(R"(\[\d\d:\d\d:\d\d\] )");
    for (const Case& c : cases) {
        std::vector<std::string> pane;
        common::UILogger log([&](const std::string& line) { pane.push_back(line); });
        // part wraps log with the tag. A message ending in "\n" gives a last, empty line that
        // still gets its stamp and tag.
        common::UILogger part(log, c.tag);
        testing::internal::CaptureStdout();
        (c.tag.empty() ? log : part).log(c.message);
        const std::string out = testing::internal::GetCapturedStdout();

        std::string expected;
        for (const std::string& line : c.lines) expected += "[00:00:00] " + line + "\n";
        EXPECT_EQ(std::regex_replace(out, stamp, "[00:00:00] "), expected) << c.name;
        ASSERT_EQ(pane.size(), 1u) << c.name;  // the lines of one message together
        // The pane gets the message's lines in one call without the final newline, hence the added
        // "\n".
        EXPECT_EQ(std::regex_replace(pane[0], stamp, "[00:00:00] ") + "\n", expected) << c.name;
    }
}

TEST(UILogger, PaneFailureNeverReachesTheCaller) {
    common::UILogger log([](const std::string&) { throw std::runtime_error("pane gone"); });
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(log.log("✅ 전체 완료 (로그아웃 포함)"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("✅ 전체 완료 (로그아웃 포함)"), std::string::npos);
}

}  // namespace

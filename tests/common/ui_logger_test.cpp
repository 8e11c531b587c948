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

    const std::regex line(R"(\[([01]\d|2[0-3]):[0-5]\d:[0-5]\d\] 접속: http://127\.0\.0\.1/)");
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(\[\d\d:\d\d:\d\d\] 접속: http://127\.0\.0\.1/\n)")))
        << out;
    ASSERT_EQ(pane.size(), 1u);
    EXPECT_TRUE(std::regex_match(pane[0], line)) << pane[0];
}

TEST(UILogger, PaneFailureNeverReachesTheCaller) {
    common::UILogger log([](const std::string&) { throw std::runtime_error("pane gone"); });
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(log.log("✅ 전체 완료 (로그아웃 포함)"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("✅ 전체 완료 (로그아웃 포함)"), std::string::npos);
}

}  // namespace

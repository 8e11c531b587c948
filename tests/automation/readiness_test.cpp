// The list's readiness stages, called directly with short time-outs (a run waits 40 s a stage).
#include <gtest/gtest.h>

#include "automation/printer_navigation.h"
#include "browser/driver.h"
#include "run_fixture.h"

namespace {

using printer_sim::ListStatus;

struct ReadinessCase {
    const char* name;
    ListStatus status;
    std::string detected;    // the line that ends the wait
    std::string not_logged;  // a stage's line that must not appear
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReadinessCase& c, std::ostream* out) { *out << c.name; }

class Readiness : public testing::TestWithParam<ReadinessCase> {};

TEST_P(Readiness, FallsThroughItsStagesInOrder) {
    const ReadinessCase& c = GetParam();
    printer_sim::Model model;
    model.list_status = c.status;
    printer_sim::Simulator printer(model);
    automation_test::CapturedLog log;

    browser::Driver driver;
    browser::Browser chromium = driver.launch({.executable = "/usr/bin/chromium", .headless = true});
    browser::Page page = chromium.new_context().new_page();
    page.goto_url(printer.main_url());
    page.frame_locator("[title=\"머리글 영역\"]").get_by_role("link", "로그인").click();
    page.locator("input[name=\"userid_work\"]").fill("admin");
    page.get_by_role("button", "로그인").click();
    const browser::FrameLocator work = page.frame_locator("frame[name=\"work\"]");
    automation::goto_addressbook(work, log.logger());

    automation::wait_completed_or_ready(work, log.logger(), 1500);
    const auto& messages = log.messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], "대기: 주소록 '완료됨/완료'...");
    EXPECT_EQ(messages.back(), c.detected);
    EXPECT_FALSE(log.has(c.not_logged)) << log.joined();
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, Readiness,
    testing::Values(
        ReadinessCase{"completed", ListStatus::completed, "✅ '완료됨' 감지", "✅ '완료' 감지"},
        ReadinessCase{"contains_complete", ListStatus::contains_complete, "✅ '완료' 감지", "✅ '완료됨' 감지"},
        ReadinessCase{"neither", ListStatus::none, "✅ 사용자 추가 링크로 준비 상태 확인", "✅ '완료' 감지"}),
    [](const testing::TestParamInfo<ReadinessCase>& info) { return std::string(info.param.name); });

}  // namespace

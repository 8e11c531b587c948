// The list's readiness, called directly: the two status texts awaited together, then the link.
#include <gtest/gtest.h>

#include <chrono>

#include "automation/printer_navigation.h"
#include "run_fixture.h"
#include "support/named_case.h"

namespace {

using Clock = std::chrono::steady_clock;
using printer_sim::ListStatus;

struct ReadinessCase : test_support::NamedCase {
    ListStatus status;
    int timeout_ms;          // 0: no limit, so that only what the list shows can end the wait
    std::string detected;    // the line that ends the wait
    std::string not_logged;  // a line that must not appear
};

class Readiness : public testing::TestWithParam<ReadinessCase> {};

TEST_P(Readiness, EndsAsSoonAsTheListShowsItIsReady) {
    const ReadinessCase& c = GetParam();
    printer_sim::Model model;
    model.list_status = c.status;
    printer_sim::Simulator printer(model);
    automation_test::CapturedLog log;
    automation_test::OpenList list(printer, log.logger());

    const auto start = Clock::now();
    automation::wait_completed_or_ready(list.work(), log.logger(), c.timeout_ms);
    const auto took = Clock::now() - start;

    const auto& messages = log.messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], "대기: 주소록 '완료됨/완료'...");
    EXPECT_EQ(messages.back(), c.detected);
    EXPECT_FALSE(log.has(c.not_logged)) << log.joined();
    // A list without a status text costs one time-out, not two; one with it, waited for without a
    // time-out, ends with the text it shows.
    if (c.status == ListStatus::none) {
        EXPECT_LT(took, std::chrono::milliseconds(2 * c.timeout_ms));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, Readiness,
    testing::Values(ReadinessCase{"completed", ListStatus::completed, 0, "✅ '완료됨' 감지", "✅ '완료' 감지"},
                    ReadinessCase{"contains_complete", ListStatus::contains_complete, 0, "✅ '완료' 감지",
                                  "✅ '완료됨' 감지"},
                    ReadinessCase{"neither", ListStatus::none, 5000, "✅ 사용자 추가 링크로 준비 상태 확인",
                                  "✅ '완료' 감지"}),
    test_support::case_name);

}  // namespace

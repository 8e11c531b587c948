// What each failure means above the browser layer, and what a step with another way to try does
// with it: the browser's failures that left it alive let the next way be tried; a gone browser and
// every failure of ours reach the caller as they were thrown.
#include "automation/failure_class.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "automation/fallback.h"
#include "automation/page_statement.h"
#include "browser/errors.h"
#include "support/named_case.h"

namespace {

using automation::FailureClass;

// A thrown failure together with everything classify_failure should report for it.
struct ClassCase : test_support::NamedCase {
    // The exception thrown, which is rethrown as it stands both for classify_failure and inside
    // try_step.
    std::exception_ptr failure;
    FailureClass expected;
    bool timed_out;
    std::string text;
    // The short label for the kind of failure, separate from the failure's own message.
    std::string kind_text;
    bool next_way_tried;  // try_step gives false rather than passing the failure on
};

class FailureClasses : public testing::TestWithParam<ClassCase> {};

TEST_P(FailureClasses, DecideWhatTheStepsDo) {
    const ClassCase& c = GetParam();
    // Classification reads only the exception's type and its contents.
    const automation::ClassifiedFailure classified = automation::classify_failure(c.failure);
    EXPECT_EQ(classified.failure_class, c.expected);
    EXPECT_EQ(classified.timed_out, c.timed_out);
    EXPECT_EQ(classified.text, c.text);
    EXPECT_EQ(classified.kind_text, c.kind_text);

    // try_step either returns false, which lets the next way be tried, or lets the failure
    // propagate out; passed_on catches whatever comes out.
    std::exception_ptr passed_on;
    bool worked = true;
    try {
        // The step always throws, so it never returns true here. worked starts out true, so a
        // swallowed failure shows up as false.
        worked = automation::try_step([&] { std::rethrow_exception(c.failure); });
    } catch (...) {
        passed_on = std::current_exception();
    }
    if (c.next_way_tried) {
        EXPECT_FALSE(worked);
        EXPECT_FALSE(passed_on);
    } else {
        // The very failure thrown, not a copy of another type.
        EXPECT_EQ(passed_on, c.failure);
    }
}

// Only the printer's saying that its book is full makes a book full.
TEST(FailureClasses, AFullBookIsWhatThePrinterSaysOfIt) {
    using automation::classify_failure;
    // Only a PrinterStatement carrying the printer's full-book message sets book_full. Another
    // statement does not, and neither does a runtime_error with the same words.
    EXPECT_TRUE(classify_failure(std::make_exception_ptr(automation::PrinterStatement(
                                     "주소록이 가득 찼습니다. 등록된 사용자를 삭제한 뒤 다시 시도하십시오.")))
                    .book_full);
    EXPECT_FALSE(
        classify_failure(std::make_exception_ptr(automation::PrinterStatement("요청을 처리할 수 없습니다.")))
            .book_full);
    EXPECT_FALSE(
        classify_failure(std::make_exception_ptr(std::runtime_error("주소록이 가득 찼습니다"))).book_full);
}

// A thrown type that does not derive from std::exception. It classifies as fault_of_ours, and both
// texts read 알 수 없는 오류.
struct NotAnException {};

// A NavigationError still lets the next way be tried, even though it is page_not_loaded. A
// LaunchError of kind closed counts as browser_gone. A PageLoadTimeoutError counts as timed out. A
// PrinterStatement's text gains the 복합기 메시지: prefix. A range_error classifies like other runtime
// errors. A logic_error is fault_of_ours but keeps the operation label.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureClasses,
    testing::Values(
        ClassCase{{"a_time_out"},
                  std::make_exception_ptr(browser::TimeoutError("시간 초과(1 ms): 대기")),
                  FailureClass::another_way_may_work,
                  true,
                  "시간 초과(1 ms): 대기",
                  "시간 초과 (timeout)",
                  true},
        ClassCase{{"several_elements"},
                  std::make_exception_ptr(browser::Error("여러 개", browser::ErrorKind::strict)),
                  FailureClass::another_way_may_work,
                  false,
                  "여러 개",
                  "요소가 여러 개 (strict)",
                  true},
        ClassCase{{"a_command_refused"},
                  std::make_exception_ptr(browser::Error("거부", browser::ErrorKind::protocol)),
                  FailureClass::another_way_may_work,
                  false,
                  "거부",
                  "브라우저가 명령 거부 (protocol)",
                  true},
        ClassCase{
            {"a_page_that_did_not_load"},
            std::make_exception_ptr(browser::NavigationError("연결 안 됨", "net::ERR_CONNECTION_REFUSED")),
            FailureClass::page_not_loaded,
            false,
            "연결 안 됨",
            "연결 실패 (navigation)",
            true},
        ClassCase{{"the_browser_closed"},
                  std::make_exception_ptr(browser::Error("닫힘", browser::ErrorKind::closed)),
                  FailureClass::browser_gone,
                  false,
                  "닫힘",
                  "브라우저 종료 (closed)",
                  false},
        ClassCase{{"the_page_crashed"},
                  std::make_exception_ptr(browser::Error("비정상 종료", browser::ErrorKind::crashed)),
                  FailureClass::browser_gone,
                  false,
                  "비정상 종료",
                  "페이지 비정상 종료 (crashed)",
                  false},
        ClassCase{
            {"a_browser_that_exited_at_launch"},
            std::make_exception_ptr(browser::LaunchError("실행 실패", "exit", browser::ErrorKind::closed)),
            FailureClass::browser_gone,
            false,
            "실행 실패",
            "브라우저 종료 (closed)",
            false},
        ClassCase{{"an_operation_of_ours"},
                  std::make_exception_ptr(std::runtime_error("이메일 입력칸을 찾지 못했습니다")),
                  FailureClass::operation_failed,
                  false,
                  "이메일 입력칸을 찾지 못했습니다",
                  "작업 실패 (operation)",
                  false},
        ClassCase{{"a_page_that_said_why_it_refused"},
                  std::make_exception_ptr(automation::PrinterStatement("요청을 처리할 수 없습니다.")),
                  FailureClass::operation_failed,
                  false,
                  "복합기 메시지: 요청을 처리할 수 없습니다.",
                  "복합기 거부 (printer)",
                  false},
        ClassCase{{"a_page_that_came_late"},
                  std::make_exception_ptr(browser::PageLoadTimeoutError("늦음")),
                  FailureClass::another_way_may_work,
                  true,
                  "늦음",
                  "시간 초과 (timeout)",
                  true},
        ClassCase{{"a_runtime_error_of_another_type"},
                  std::make_exception_ptr(std::range_error("범위")),
                  FailureClass::operation_failed,
                  false,
                  "범위",
                  "작업 실패 (operation)",
                  false},
        ClassCase{{"a_logic_error"},
                  std::make_exception_ptr(std::logic_error("버그")),
                  FailureClass::fault_of_ours,
                  false,
                  "버그",
                  "작업 실패 (operation)",
                  false},
        ClassCase{{"no_std_exception"},
                  std::make_exception_ptr(NotAnException{}),
                  FailureClass::fault_of_ours,
                  false,
                  "알 수 없는 오류",
                  "알 수 없는 오류",
                  false}),
    test_support::case_name);

}  // namespace

// The door both front ends go into a run by: the start lines, the engine, the "could not start"
// line, and the password wiped however it ends.
#include "automation/asked_run.h"

#include <gtest/gtest.h>

#include "printer_sim/printer_sim.h"
#include "run_fixture.h"
#include "support/named_case.h"

namespace {

using automation_test::CapturedLog;
using automation_test::secret_id;
using automation_test::secret_pw;

// A browser table whose only entry points at a file that does not exist, so a run given it finds
// no browser to start.
const std::vector<automation::SystemBrowser> no_browser{
    {.kind = "chromium", .path = "/nonexistent/chromium"}};

// One request that cannot start, with the log lines it must leave and the text
// AskedRun::not_started must hold.
struct NotStartedCase : test_support::NamedCase {
    automation::RunRequest request;
    std::vector<std::string> logged;  // the start lines, then the "could not start" line
    // The same text the error line carries after "❌ 오류: ".
    std::string why;
};

class NotStarted : public testing::TestWithParam<NotStartedCase> {};

TEST_P(NotStarted, SaysWhyAfterTheStartLinesAndWipesThePassword) {
    const NotStartedCase& c = GetParam();
    // A copy, since the parameter is const and run_as_asked must be able to clear admin_pw in the
    // request it is handed.
    automation::RunRequest request = c.request;
    // Set in every case so that the last check can see it wiped, whatever stopped the run.
    request.admin_pw = secret_pw;
    CapturedLog log;

    const automation::AskedRun ran = automation::run_as_asked(request, log.logger());

    // No report: the engine never ran.
    EXPECT_FALSE(ran.report);
    EXPECT_EQ(ran.not_started, c.why);
    EXPECT_EQ(log.messages(), c.logged);
    EXPECT_EQ(request.admin_pw, "");
}

// The start lines differ by kind: a run logs its printers joined by ", " and its head count, even
// "0명", while a check ("연결 확인") logs no count; the error line comes after them in each case.
INSTANTIATE_TEST_SUITE_P(
    Requests, NotStarted,
    testing::Values(
        NotStartedCase{"no_users",
                       {.printers = {"10.0.0.1"}, .admin_id = "admin"},
                       {"========== 실행 시작 ==========", "대상 프린터: 10.0.0.1", "등록 인원: 0명",
                        "❌ 오류: 등록할 사용자가 없습니다."},
                       "등록할 사용자가 없습니다."},
        NotStartedCase{
            "no_browser",
            {.printers = {"10.0.0.1", "10.0.0.2"},
             .admin_id = "admin",
             .users = {{"홍길동", "hong@example.com"}},
             .browsers = no_browser},
            {"========== 실행 시작 ==========", "대상 프린터: 10.0.0.1, 10.0.0.2", "등록 인원: 1명",
             "❌ 오류: 이 PC에서 Edge 또는 Chrome을 찾지 못했습니다.\nEdge/Chrome 설치 후 다시 실행하세요."},
            automation::no_browser_text},
        NotStartedCase{
            "check_without_a_browser",
            {.printers = {"10.0.0.1"}, .admin_id = "admin", .browsers = no_browser, .check = true},
            {"========== 연결 확인 시작 ==========", "대상 프린터: 10.0.0.1",
             "❌ 오류: 이 PC에서 Edge 또는 Chrome을 찾지 못했습니다.\nEdge/Chrome 설치 후 다시 실행하세요."},
            automation::no_browser_text}),
    test_support::case_name);

// A whole run against the printer simulator: one login, one entry stored, and the password cleared
// after it was used.
TEST(AskedRun, RegistersWithThePasswordAndThenWipesIt) {
    printer_sim::Simulator printer(automation_test::secured());
    automation::RunRequest request{.printers = {printer.address()},
                                   .admin_id = secret_id,
                                   .admin_pw = secret_pw,
                                   .users = {{"홍길동", "hong@example.com"}},
                                   .headful = false};
    CapturedLog log;

    const automation::AskedRun ran = automation::run_as_asked(request, log.logger());

    // Streams the reason and the log, so a run that did not start says why.
    ASSERT_TRUE(ran.report) << ran.not_started << "\n" << log.joined();
    EXPECT_EQ(ran.not_started, "");
    ASSERT_EQ(ran.report->printers.size(), 1u);
    EXPECT_EQ(ran.report->printers[0].result, automation::PrinterResult::completed) << log.joined();
    EXPECT_TRUE(ran.report->registered_everywhere());
    ASSERT_EQ(printer.state().entries.size(), 1u);
    EXPECT_EQ(printer.state().entries[0].name, "홍길동");
    // One login for the whole run of one person.
    EXPECT_EQ(printer.state().logins, 1);
    EXPECT_EQ(request.admin_pw, "");
    // Checked first so the slice of the first three lines stays within the vector.
    ASSERT_GE(log.messages().size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.messages().begin(), log.messages().begin() + 3),
              (std::vector<std::string>{
                  "========== 실행 시작 ==========", "대상 프린터: " + printer.address(), "등록 인원: 1명"}));
    EXPECT_FALSE(log.has_prefix("❌"));
}

// What is no std::exception is no reason a run could not start: it goes on to the caller, and
// the password is wiped on the way.
TEST(AskedRun, AFailureThatIsNoExceptionPassesOnWithThePasswordWiped) {
    automation::RunRequest request{.printers = {"10.0.0.1"}, .admin_id = "admin", .admin_pw = secret_pw};
    CapturedLog log;
    // An engine is a callable from request and logger to a report; this one throws an int, which
    // is no std::exception.
    const automation::Engine throws_a_number = [](const automation::RunRequest&,
                                                  common::UILogger&) -> automation::RunReport { throw 7; };

    // The int reaches the caller as it was thrown, not turned into a not_started text.
    EXPECT_THROW(automation::run_as_asked(request, log.logger(), throws_a_number), int);

    EXPECT_EQ(request.admin_pw, "");
    // No "❌" line: the throw is not reported as a failure to start.
    EXPECT_FALSE(log.has_prefix("❌"));
}

}  // namespace

// Runs that end in a failure: what reaches the caller, what the printer holds, what is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "automation/engine.h"
#include "automation/registration.h"
#include "run_fixture.h"
#include "support/environment.h"
#include "support/named_case.h"
#include "support/processes.h"

namespace {

using automation_test::CapturedLog;
using automation_test::Credentials;
using automation_test::Failure;
using automation_test::numbered_users;
using automation_test::run_against;
using printer_sim::Model;

// Each row sets up a simulator that breaks in one way and runs it with a single user. `login` is
// empty in every row shown.
struct FailureCase : test_support::NamedCase {
    Model model;
    Credentials login;
    Failure failure;
    std::string error;                  // the failure's text contains this
    std::vector<std::string> in_order;  // log messages (or prefixes ending in a space) in this order
};

class FailingRuns : public testing::TestWithParam<FailureCase> {};

// A wanted entry ending in a space or "=" is a prefix, so "[디버그] input/textarea 후보 개수 = " matches
// any count. Every other entry must equal the whole message, such as "hover: 장치 관리 (try 1)".
bool matches(const std::string& message, const std::string& wanted) {
    return wanted.ends_with(" ") || wanted.ends_with("=") ? message.starts_with(wanted) : message == wanted;
}

// A failed run must store nothing and must not log out, so the printer keeps no entry and counts
// no logout.
TEST_P(FailingRuns, EndWithTheirFailureAndStoreNothing) {
    const FailureCase& c = GetParam();
    const auto run = run_against(c.model, {{"홍길동", "hong.gildong@example.com"}}, c.login);
    EXPECT_EQ(run.failure, c.failure) << run.error << "\n" << run.log.joined();
    EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
    EXPECT_TRUE(run.printer.entries.empty());
    EXPECT_EQ(run.printer.logouts, 0);

    // The log is walked once, and `next` moves on only when a message matches the awaited entry.
    // Other messages may come in between, but the order holds, and a line wanted twice needs two
    // messages. The streamed text runs only when the check fails, when `next` is below the size,
    // so the index stays in range.
    std::size_t next = 0;
    for (const auto& message : run.log.messages()) {
        if (next < c.in_order.size() && matches(message, c.in_order[next])) ++next;
    }
    EXPECT_EQ(next, c.in_order.size())
        << "missing: " << c.in_order[std::min(next, c.in_order.size() - 1)] << "\n"
        << run.log.joined();
}

// A default Model changed by a lambda without captures, which the function pointer parameter
// requires.
Model with(void (*change)(Model&)) {
    Model m;
    change(m);
    return m;
}

// With `email_script_cuts_to = 5`, the field keeps "hong.", the first five characters of the
// address, so the check reports that value and then dumps the candidates. With a menu that opens
// only on click, five hovers are logged before the 15000 ms wait ends in Failure::timeout.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailingRuns,
    testing::Values(
        FailureCase{"value_cut_short",
                    with([](Model& m) { m.email_script_cuts_to = 5; }),
                    {},
                    Failure::other,
                    "이메일 입력 실패(값이 비었거나 다름). 현재값='hong.'",
                    {"❌ 이메일 입력 검증 실패. 현재값='hong.' 기대값='hong.gildong@example.com'",
                     "[디버그] input/textarea 후보 개수 = "}},
        FailureCase{"no_usable_text_field",
                    with([](Model& m) { m.email_field_disabled = true; }),
                    {},
                    Failure::other,
                    "이메일 입력칸을 찾지 못했습니다(라벨 기반 탐색 실패).",
                    {"[디버그] input/textarea 후보 개수 = "}},
        FailureCase{"menu_never_opens_on_hover",
                    with([](Model& m) { m.menu_opens = printer_sim::MenuOpens::on_click; }),
                    {},
                    Failure::timeout,
                    "시간 초과(15000 ms): 텍스트 '주소록' 중 첫 번째 표시 대기 — 보이지 않음\n복합기 화면: ",
                    {"hover: 장치 관리 (try 1)", "hover: 장치 관리 (try 2)", "hover: 장치 관리 (try 3)",
                     "hover: 장치 관리 (try 4)", "hover: 장치 관리 (try 5)"}}),
    test_support::case_name);

// A maxlength of 5 makes the e-mail check fail and so prints the candidate dump. No "#0" line
// appears but a "#1" line does, so the printed numbers are not renumbered after the skipped input.
TEST(FailingRuns, DumpListsOnlyVisibleInputs) {
    Model model;
    model.email_maxlength = 5;
    model.hidden_input_before_email = true;
    const auto run = run_against(model, {{"홍길동", "hong.gildong@example.com"}});
    EXPECT_FALSE(run.log.has_prefix("[디버그] #0 ")) << run.log.joined();
    EXPECT_TRUE(run.log.has_prefix("[디버그] #1 ")) << run.log.joined();
}

TEST(FailingRuns, FailureOnThirdOfFiveEntriesKeepsTheFirstTwoAndStopsEverything) {
    Model model;
    // 2 × 4 = 8 posts finish the first two entries, and 3 more reach the third entry's e-mail
    // page, giving 11.
    model.fail_on_submission = 2 * 4 + 3;        // four posts an entry: the third entry's e-mail page
    const test_support::PrivateTempFolder temp;  // what the run leaves behind shows there
    const auto run = run_against(model, numbered_users(5));

    // The printer's error page after the e-mail page, named in its words.
    EXPECT_EQ(run.failure, Failure::other) << run.error << "\n" << run.log.joined();
    EXPECT_EQ(run.error, "복합기 메시지: 오류 요청을 처리할 수 없습니다. 처음부터 다시 시도하십시오.");
    // ASSERT stops the test before the indexes below could go out of range.
    ASSERT_EQ(run.printer.entries.size(), 2u);
    EXPECT_EQ(run.printer.entries[0].name, "사용자1");
    EXPECT_EQ(run.printer.entries[1].name, "사용자2");
    // The third entry started, and the fourth and fifth never did, so the run stops at the first
    // failure.
    EXPECT_TRUE(run.log.has("등록 시작: 이름='사용자3', 이메일='user3@example.com'"));
    EXPECT_FALSE(run.log.has_prefix("등록 시작: 이름='사용자4'"));
    EXPECT_FALSE(run.log.has_prefix("등록 시작: 이름='사용자5'"));
    // There is no logout click and no logout on the printer, which is left logged in.
    EXPECT_FALSE(run.log.has_prefix("클릭: 로그아웃"));
    EXPECT_EQ(run.printer.logouts, 0);
    EXPECT_TRUE(run.printer.logged_in);

    // The driver is stopped: no browser process and no profile folder outlive the run.
    EXPECT_TRUE(test_support::running_children().empty());
    EXPECT_TRUE(temp.empty());
}

// The field fills an empty value with spaces, and the check still fails, so those spaces are not
// taken as the empty value having been entered.
TEST(FailingRuns, AnEmptyValueTheFieldPadsWithSpacesNeverPassesTheCheck) {
    Model model;
    model.email_pads_value = true;
    const auto run = run_against(model, {{"홍길동", ""}});
    EXPECT_EQ(run.failure, Failure::other) << run.error;
    EXPECT_TRUE(run.error.starts_with("이메일 입력 실패(값이 비었거나 다름). 현재값=")) << run.error;
    EXPECT_TRUE(run.printer.entries.empty());
}

// An empty user list throws before any log line or any request reaches the printer.
TEST(FailingRuns, EmptyListFailsBeforeAnythingStarts) {
    printer_sim::Simulator printer;
    CapturedLog log;
    try {
        automation::run_register(printer.address(), "admin", "", {}, false, log.logger());
        FAIL() << "an empty list must fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "등록할 사용자가 없습니다.");
    }
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(printer.state().requests.empty());
}

// The only browser offered points into a folder that does not exist. carry_out throws
// no_browser_text before logging, before any request and before a child process starts.
TEST(FailingRuns, NoBrowserFoundFailsBeforeTheDriverStarts) {
    printer_sim::Simulator printer;
    CapturedLog log;
    const std::vector<automation::SystemBrowser> none_installed = {
        {"edge", std::filesystem::temp_directory_path() / "no-such-folder" / "msedge.exe"}};
    try {
        automation::carry_out({.printers = {printer.address()},
                               .admin_id = "admin",
                               .users = numbered_users(1),
                               .headful = false,
                               .browsers = none_installed},
                              log.logger());
        FAIL() << "a missing browser must fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), automation::no_browser_text);
    }
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(printer.state().requests.empty());
    EXPECT_TRUE(test_support::running_children().empty());
}

}  // namespace

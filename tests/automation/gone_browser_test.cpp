// A browser that has gone ends every step at once with its own error: no fallback, no further
// candidate, no optional step is tried on a dead browser. What never fails still never fails.
#include <gtest/gtest.h>

#include "automation/printer_navigation.h"
#include "automation/recipient_wizard.h"
#include "browser/errors.h"
#include "run_fixture.h"
#include "support/named_case.h"
#include "support/processes.h"

namespace {

using automation_test::OpenList;

// The messages a step logs, and the browser killed when one of them is `kill_at`.
class KillingLog {
public:
    // The message that triggers the kill, compared with what test_support::log_message makes of
    // each logged line rather than with the raw line.
    explicit KillingLog(std::string kill_at) : kill_at_(std::move(kill_at)) {}
    // Hand this logger to the step under test; every line it receives goes through on_line.
    common::UILogger& logger() { return logger_; }
    // What was logged after the browser was killed.
    const std::vector<std::string>& after_kill() const { return after_; }
    // Kills the test's child processes and waits for them, so the browser is really gone before
    // the step logs its next line; from here on every message is recorded.
    void kill_now() {
        test_support::kill_children_and_wait();
        killed_ = true;
    }

private:
    // The line that triggers the kill is not itself recorded, only the lines after it. Once
    // killed, every later message is kept, even one equal to kill_at_.
    void on_line(const std::string& message) {
        if (killed_) {
            after_.push_back(message);
        } else if (message == kill_at_) {
            kill_now();
        }
    }
    // Compared for equality with each message; an empty value is left to the test, which then
    // kills before the step starts.
    std::string kill_at_;
    bool killed_ = false;
    std::vector<std::string> after_;
    // Declared last so the members on_line uses are already built when the logger is. The lambda
    // captures this, so a copied or moved KillingLog would still write into the original object.
    common::UILogger logger_{[this](const std::string& line) { on_line(test_support::log_message(line)); }};
};

// One step run on a browser that dies either before it starts or when it logs a given message.
struct GoneCase : test_support::NamedCase {
    std::string kill_at;  // the browser is killed when the step logs this; before the step when empty
    // A plain function pointer, which the captureless lambdas of the cases below convert to.
    void (*step)(OpenList& list, const printer_sim::Simulator& printer, common::UILogger& log);
    // When false, the step must return normally even though the browser is dead.
    bool fails;                       // with the closed Error
    // Compared in full and in order: any extra line means another attempt, fallback or optional
    // step was made after the kill.
    std::vector<std::string> logged;  // what the step logs after the kill
};

class GoneBrowser : public testing::TestWithParam<GoneCase> {};

TEST_P(GoneBrowser, EndsTheStepAtOnceWithTheClosedError) {
    const GoneCase& c = GetParam();
    printer_sim::Simulator printer{printer_sim::Model{}};
    automation_test::CapturedLog opening;
    // The opening of the list logs into its own capture, so only the step's own messages can
    // trigger the kill.
    OpenList list(printer, opening.logger());
    KillingLog log(c.kill_at);
    // With no trigger message, the browser dies before the step is even called.
    if (c.kill_at.empty()) log.kill_now();
    // Three outcomes: a normal return, a browser::Error, which must be of the closed kind, or any
    // other exception, which always fails the test.
    try {
        c.step(list, printer, log.logger());
        EXPECT_FALSE(c.fails) << "the step went through on a dead browser";
    } catch (const browser::Error& e) {
        EXPECT_TRUE(c.fails) << e.what();
        EXPECT_EQ(e.kind(), browser::ErrorKind::closed) << e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not the browser's error: " << e.what();
    }
    // Checked whatever the outcome, so lines logged just before a throw count too.
    EXPECT_EQ(log.after_kill(), c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, GoneBrowser,
    testing::Values(GoneCase{"goto_addressbook",
                             "hover: 장치 관리 (try 1)",
                             [](OpenList& l, const printer_sim::Simulator& printer, common::UILogger& log) {
                                 // Back to the menu, logged in.
                                 l.page().goto_url(printer.main_url());
                                 // The kill comes at the first hover attempt; nothing logged after
                                 // it means no second try.
                                 automation::goto_addressbook(l.work(), log);
                             },
                             true,
                             {}},
                    GoneCase{"safe_click",
                             "",
                             [](OpenList& l, const printer_sim::Simulator&, common::UILogger& log) {
                                 automation::safe_click(l.work().get_by_role("link", "사용자 추가"), log,
                                                        "사용자 추가");
                             },
                             true,
                             {}},
                    GoneCase{"find_email_input_by_label",
                             "",
                             [](OpenList& l, const printer_sim::Simulator&, common::UILogger& log) {
                                 automation::find_email_input_by_label(l.work(), log);
                             },
                             true,
                             {}},
                    GoneCase{"robust_check_email_recipient",
                             "",
                             [](OpenList& l, const printer_sim::Simulator&, common::UILogger& log) {
                                 // One attempt line after the kill, then the closed error: no
                                 // further candidate is tried.
                                 automation::robust_check_email_recipient(l.work(), log);
                             },
                             true,
                             {"STEP: '이메일 수신처' 체크 시도"}},
                    GoneCase{"probe_page_after_email",
                             "",
                             [](OpenList& l, const printer_sim::Simulator&, common::UILogger&) {
                                 automation::probe_page_after_email(l.work(), 60000);
                             },
                             true,
                             {}},
                    // The optional sender box right after the e-mail field was filled.
                    GoneCase{"add_email_recipient",
                             "✅ 이메일 입력 검증 OK",
                             [](OpenList& l, const printer_sim::Simulator&, common::UILogger& log) {
                                 // The kill comes right after the e-mail was verified; the
                                 // optional sender step must not log anything.
                                 automation::add_email_recipient(l.work(), log, "홍길동", "hong@example.com");
                             },
                             true,
                             {}},
                    GoneCase{"wait_completed_or_ready",
                             "",
                             [](OpenList& l, const printer_sim::Simulator&, common::UILogger& log) {
                                 // The wait is announced once and then ends at once with the
                                 // closed error.
                                 automation::wait_completed_or_ready(l.work(), log);
                             },
                             true,
                             {"대기: 주소록 '완료됨/완료'..."}},
                    GoneCase{"click_refresh_and_wait",
                             "",
                             [](OpenList& l, const printer_sim::Simulator&, common::UILogger& log) {
                                 automation::click_refresh_and_wait(l.work(), log);
                             },
                             true,
                             {}},
                    GoneCase{"ricoh_logout",
                             "",
                             [](OpenList& l, const printer_sim::Simulator&, common::UILogger& log) {
                                 // Logout never fails: on a dead browser it logs its caution and
                                 // returns normally.
                                 automation::ricoh_logout(l.page().frame_locator("[title=\"머리글 영역\"]"),
                                                          log);
                             },
                             false,
                             {"주의: 로그아웃 클릭 실패(이미 로그아웃 상태일 수 있음)"}},
                    GoneCase{"dump_inputs",
                             "",
                             [](OpenList& l, const printer_sim::Simulator&, common::UILogger& log) {
                                 // The debug dump also returns normally, logging only that it
                                 // failed.
                                 automation::dump_inputs(l.work(), log);
                             },
                             false,
                             {"[디버그] 후보 덤프 실패"}}),
    test_support::case_name);

}  // namespace

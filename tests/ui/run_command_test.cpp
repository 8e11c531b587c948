/*
 * Drives the main window through the fixture's helpers to check what pressing run or check does.
 * Each input rule rejects a bad form with one error box and no request, and leaves the log and the
 * rows unchanged; the cases also fix the order in which the rules are checked. A run's request
 * carries a trimmed id and trimmed names, but the password as typed. Success, timeout, browser
 * errors and other errors each end with their own log line and box. An engine that refuses to
 * start leaves the window ready again, input during a run is ignored, and a Hangul syllable still
 * in IME composition is sent with the name.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QInputMethodEvent>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "browser/errors.h"
#include "support/named_case.h"
#include "ui/printer_picker.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

// ---- the checks, in their order ---------------------------------------------------------------

struct CheckCase : test_support::NamedCase {
    // When false, the test clears the drop-down's selection before clicking, so the printer rule
    // is the one that fails.
    bool printer_chosen;
    // Typed into the admin id entry; an empty or spaces-only value breaks the id rule.
    const char* admin_id;
    // Name and email pairs for the rows, in order; after the refused run the rows must still hold
    // them exactly as typed.
    std::vector<std::pair<const char*, const char*>> rows;
    // The exact text of the single error box the rule must show.
    const char* message;
};

class RunCheckTest : public WindowTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(RunCheckTest, BrokenRuleShowsItsErrorAndChangesNothing) {
    const CheckCase& c = GetParam();
    fill_rows(c.rows);
    type_into(app->admin_id_var(), c.admin_id);
    // A user cannot empty the drop-down; the rule still guards a window with nothing chosen.
    if (!c.printer_chosen) app->ip_var()->setCurrentIndex(-1);
    // Taken before the click so the test can show that a refused run writes nothing to the log
    // pane.
    const QString log_before = app->log_text()->toPlainText();

    click(names::run_button);

    // Exactly one box, of kind "error", with the fixed error title and the case's message; a
    // second box or a question would fail here.
    EXPECT_EQ(boxes, (std::vector<Box>{{"error", "오류", c.message}}));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(app->log_text()->toPlainText(), log_before);
    // The rows are neither trimmed nor dropped by a refused run: for example, "  kim#example.com "
    // is still there with its spaces, even though the message quotes it trimmed.
    ASSERT_EQ(app->rows().size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(app->rows()[i].name_var->text(), q(c.rows[i].first));
        EXPECT_EQ(app->rows()[i].email_var->text(), q(c.rows[i].second));
    }
}

// One valid row, so that in cases that use it only the printer or id rule can break.
const std::vector<std::pair<const char*, const char*>> good_rows{{"Kim", "kim@example.com"}};

// Pairs such as no_printer_before_no_id break two rules at once and fix the order: printer first,
// then id, then users. Rows whose name and email are empty or only spaces do not count as users. A
// bad email is quoted trimmed, and an empty one is quoted as nothing after the colon.
INSTANTIATE_TEST_SUITE_P(
    Rules, RunCheckTest,
    testing::Values(CheckCase{"no_printer", false, "admin", good_rows, "프린터 IP를 선택하세요."},
                    CheckCase{"no_printer_before_no_id", false, "  ", {{"", ""}}, "프린터 IP를 선택하세요."},
                    CheckCase{"blank_id", true, "   ", good_rows, "관리자 ID를 입력하세요."},
                    CheckCase{"blank_id_before_no_users", true, "", {{"", ""}}, "관리자 ID를 입력하세요."},
                    CheckCase{"no_users",
                              true,
                              "admin",
                              {{"", ""}, {"  ", " "}},
                              "등록할 사용자(이름/이메일)를 1명 이상 입력하세요."},
                    CheckCase{"no_name",
                              true,
                              "admin",
                              {{"Kim", "kim@example.com"}, {"", "lee@example.com"}},
                              "이름이 비어있는 항목이 있습니다."},
                    CheckCase{"no_at_names_the_email_as_collected",
                              true,
                              "admin",
                              {{"Kim", "  kim#example.com "}},
                              "이메일이 이상합니다: kim#example.com"},
                    CheckCase{"name_only", true, "admin", {{"Kim", ""}}, "이메일이 이상합니다: "}),
    test_support::case_name);

// A failure with the printer's screen under it, logged from the run's thread: in the pane, as on
// standard output, each of its lines has its stamp.
TEST_F(WindowTest, EveryLineInThePaneHasItsStamp) {
    // The login hook logs one message with two embedded newlines from the run's thread, as an
    // error carrying the printer's screen would be logged.
    run_behaviour = [](const RunContext& run) {
        return fake_engine(run, {.login = [&](std::size_t) {
                               run.log.log("❌ 오류: 저장 실패\n복합기 화면: 오류 화면\n다시 시도하세요");
                           }});
    };
    // Only the rows are filled; the printer and the admin id keep the window's defaults, which are
    // enough to start a run.
    fill_rows({{"Kim", "kim@example.com"}});

    click(names::run_button);

    // A stamp is "[hh:mm:ss] " at the very start of a line, for example "[09:05:07] ".
    const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "));
    // log_lines gives the pane's lines as shown, so the two continuation lines of the multi-line
    // message must carry a stamp too.
    for (const QString& line : log_lines()) EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    const std::vector<std::string> log = log_messages();
    const auto failure = std::find(log.begin(), log.end(), "❌ 오류: 저장 실패");
    ASSERT_NE(failure, log.end());
    // Guards the two dereferences below, so that a message split into fewer lines fails cleanly
    // instead of reading past the end.
    ASSERT_LT(failure + 2, log.end());
    EXPECT_EQ(*(failure + 1), "복합기 화면: 오류 화면");
    EXPECT_EQ(*(failure + 2), "다시 시도하세요");
}

// ---- the three outcomes -----------------------------------------------------------------------

struct OutcomeCase : test_support::NamedCase {
    // Null for the success case; otherwise it is called inside login, after the login step is
    // logged, and throws.
    std::function<void()> fails;  // what the registration throws, if anything
    // The line the window must log last for this outcome.
    std::string last_line;
    // The only box the window may show for this outcome.
    Box box;
};

class RunOutcomeTest : public WindowTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(RunOutcomeTest, RunIsLoggedAndReported) {
    const OutcomeCase& c = GetParam();
    // c is captured by reference; GetParam's object outlives the test body, so the run can use it.
    run_behaviour = [&c](const RunContext& run) {
        return fake_engine(run, {.login = [&](std::size_t) {
                               run.log.log("STEP: 로그인");
                               if (c.fails) c.fails();
                           }});
    };
    printers = {"10.1.1.1", "10.1.1.2"};
    open_window();
    QTest::keyClick(app->ip_var(), Qt::Key_Down);
    // The spaces around the first row are trimmed in the request, and the empty middle row is
    // dropped, which gives two users.
    fill_rows({{"  홍길동", "hong@example.com "}, {"", ""}, {"Kim", "kim@example.com"}});
    // The id is sent trimmed as "root", while the password below keeps its spaces exactly.
    type_into(app->admin_id_var(), "  root ");
    type_into(app->admin_pw_var(), " pw 1 ");
    // Headful starts checked (see EmptyPasswordIsAccepted), so one click sends false.
    click(app->headful_var());

    click(names::run_button);

    ASSERT_EQ(requests.size(), 1u);
    const automation::RunRequest& call = requests[0];
    EXPECT_EQ(call.printers, std::vector<std::string>{"10.1.1.2"});
    EXPECT_FALSE(call.keep_going);
    EXPECT_EQ(call.admin_id, "root");
    EXPECT_EQ(call.admin_pw, " pw 1 ");
    EXPECT_FALSE(call.headful);
    ASSERT_EQ(call.users.size(), 2u);
    EXPECT_EQ(call.users[0].name, "홍길동");
    EXPECT_EQ(call.users[0].email, "hong@example.com");
    EXPECT_EQ(call.users[1].name, "Kim");

    const std::vector<std::string> log = log_messages();
    ASSERT_GE(log.size(), 5u);
    // The last five messages are the start banner, the target printer, the user count, the login
    // step and the outcome line, in that order.
    const std::vector<std::string> tail(log.end() - 5, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"========== 실행 시작 ==========", "대상 프린터: 10.1.1.2",
                                              "등록 인원: 2명", "STEP: 로그인", c.last_line}));
    EXPECT_EQ(boxes, std::vector<Box>{c.box});

    // The window is ready for the next run as it was.
    EXPECT_EQ(app->rows().size(), 3u);
    EXPECT_EQ(app->admin_pw_var()->text(), q(" pw 1 "));
    EXPECT_TRUE(button(names::run_button)->isEnabled());
    EXPECT_TRUE(app->rows()[2].name_var->isEnabled());
}

// The exception type chooses the title: browser::TimeoutError gets the timeout title and log
// prefix, while browser::Error and any other std::exception get the general error title. Each box
// shows what() unchanged.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RunOutcomeTest,
    testing::Values(
        OutcomeCase{"success",
                    nullptr,
                    "✅ 전체 완료 (로그아웃 포함)",
                    {"info", "완료", "등록 완료!\n프린터: 10.1.1.2\n인원: 2명\n로그아웃까지 완료"}},
        OutcomeCase{
            "timeout",
            [] {
                throw browser::TimeoutError(
                    "Timeout 20000ms exceeded waiting for get_by_role(\"link\", name=\"장치 관리\") to be "
                    "visible");
            },
            "❌ 타임아웃: Timeout 20000ms exceeded waiting for get_by_role(\"link\", name=\"장치 관리\") to "
            "be visible",
            {"error", "타임아웃",
             "Timeout 20000ms exceeded waiting for get_by_role(\"link\", name=\"장치 관리\") to be visible"}},
        OutcomeCase{"browser_error",
                    [] { throw browser::Error("net::ERR_CONNECTION_REFUSED at http://10.1.1.2/"); },
                    "❌ 오류: net::ERR_CONNECTION_REFUSED at http://10.1.1.2/",
                    {"error", "오류", "net::ERR_CONNECTION_REFUSED at http://10.1.1.2/"}},
        OutcomeCase{"other_error",
                    [] { throw std::runtime_error("Edge/Chrome을 찾을 수 없습니다."); },
                    "❌ 오류: Edge/Chrome을 찾을 수 없습니다.",
                    {"error", "오류", "Edge/Chrome을 찾을 수 없습니다."}}),
    test_support::case_name);

// Nothing is typed except one row: the request uses the default id "admin", an empty password,
// headful on and ui::fallback_printer_ip, and the run still ends with one box.
TEST_F(WindowTest, EmptyPasswordIsAccepted) {
    fill_rows({{"Kim", "kim@example.com"}});
    click(names::run_button);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].admin_pw, "");
    EXPECT_EQ(requests[0].admin_id, "admin");
    EXPECT_TRUE(requests[0].headful);
    EXPECT_EQ(requests[0].printers, std::vector<std::string>{ui::fallback_printer_ip});
    EXPECT_EQ(boxes.size(), 1u);
}

// ---- a run that cannot start ------------------------------------------------------------------

// The engine refuses a request it cannot start (no browser on this PC): the window says so once,
// after the start lines, in its box, and is as ready for the next run as before.
struct NotStartedCase : test_support::NamedCase {
    // The button to click; check and run are expected to fail the same way.
    const char* button;
    // Lines logged before the failure; the check run logs no user count.
    std::vector<std::string> start_lines;
};

class NotStartedTest : public WindowTest, public testing::WithParamInterface<NotStartedCase> {};

TEST_P(NotStartedTest, SaysWhyOnceAndIsReadyAgain) {
    const NotStartedCase& c = GetParam();
    // Throws from the run itself before any login or entry, which is how a run that cannot start
    // reaches the window.
    run_behaviour = [](const RunContext&) -> automation::RunReport {
        throw std::runtime_error(automation::no_browser_text);
    };
    fill_rows({{"Kim", "kim@example.com"}});
    type_into(app->admin_pw_var(), "pw");
    // Counted first so that only the lines of this click are compared below.
    const std::size_t lines_before = log_messages().size();

    click(c.button);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].admin_pw, "pw");
    std::vector<std::string> expected = c.start_lines;
    // The start lines must be followed by exactly these two failure lines, once each; a duplicated
    // report would fail the comparison.
    expected.insert(expected.end(), {"❌ 오류: 이 PC에서 Edge 또는 Chrome을 찾지 못했습니다.",
                                     "Edge/Chrome 설치 후 다시 실행하세요."});
    const std::vector<std::string> messages = log_messages();
    EXPECT_EQ(std::vector<std::string>(messages.begin() + static_cast<std::ptrdiff_t>(lines_before),
                                       messages.end()),
              expected);
    EXPECT_EQ(boxes, (std::vector<Box>{{"error", "오류", automation::no_browser_text}}));
    // Ready again means run and check are enabled, stop is disabled, rows are editable and the
    // typed password is kept.
    EXPECT_TRUE(button(names::run_button)->isEnabled());
    EXPECT_TRUE(button(names::check_button)->isEnabled());
    EXPECT_FALSE(button(names::stop_button)->isEnabled());
    EXPECT_TRUE(app->rows()[0].name_var->isEnabled());
    EXPECT_EQ(app->admin_pw_var()->text(), q("pw"));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, NotStartedTest,
    testing::Values(NotStartedCase{"run",
                                   names::run_button,
                                   {"========== 실행 시작 ==========",
                                    std::string("대상 프린터: ") + ui::fallback_printer_ip,
                                    "등록 인원: 1명"}},
                    NotStartedCase{"check",
                                   names::check_button,
                                   {"========== 연결 확인 시작 ==========",
                                    std::string("대상 프린터: ") + ui::fallback_printer_ip}}),
    test_support::case_name);

// ---- no input during a run --------------------------------------------------------------------

TEST_F(WindowTest, ClicksDuringARunDoNothingThenOrLater) {
    fill_rows({{"Kim", "kim@example.com"}});
    bool only_stop_enabled = false;
    // Runs inside the run: it records the controls' state there, then queues clicks that must not
    // act.
    run_behaviour = [&](const RunContext& run) {
        // True only if every listed input is disabled and stop alone is enabled.
        only_stop_enabled =
            !button(names::run_button)->isEnabled() && !app->rows()[0].name_var->isEnabled() &&
            !app->ip_var()->isEnabled() && !app->headful_var()->isEnabled() && !keep_going()->isEnabled() &&
            !button(names::choose_printers_button)->isEnabled() && !button(names::csv_button)->isEnabled() &&
            button(names::stop_button)->isEnabled();
        // post_click queues the click as input instead of delivering it now, as a user's click
        // during a run would arrive.
        post_click(button(names::run_button));
        post_click(button(names::add_button));
        post_click(app->headful_var());
        // Logging lets the event loop run, so the queued clicks reach their widgets while those
        // widgets are disabled.
        run.log.log("STEP: 대기");  // the console delivers the queued events
        return fake_engine(run);
    };

    click(names::run_button);
    // Delivers anything still queued after the run, to show the clicks do nothing later either.
    QApplication::processEvents();

    EXPECT_TRUE(only_stop_enabled);
    // Still one request, one row and headful checked: the run, add and headful clicks were all
    // dropped.
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(app->rows().size(), 1u);
    EXPECT_TRUE(app->headful_var()->isChecked());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(button(names::run_button)->isEnabled());
    EXPECT_FALSE(button(names::stop_button)->isEnabled());
    // With the run over, close is accepted.
    EXPECT_TRUE(app->close());  // after the run the window closes as usual
}

// ---- Hangul typed through an input method -----------------------------------------------------

// What a Korean IME sends while "홍길동" is typed: each jamo updates the syllable in composition;
// starting the next syllable commits the previous one. The last one is left in composition.
void type_hangul_leaving_last_syllable(QWidget* entry) {
    // One IME event: commit is text made final, preedit is the syllable still being composed.
    struct Step {
        const char* commit;
        const char* preedit;
    };
    // Tracing the steps: "홍" is committed when "ㄱ" starts the next syllable, "길" when "ㄷ" does,
    // and "동" is left as preedit, so the entry's committed text is "홍길".
    const Step steps[] = {{"", "ㅎ"}, {"", "호"},   {"", "홍"}, {"홍", "ㄱ"}, {"", "기"},
                          {"", "길"}, {"길", "ㄷ"}, {"", "도"}, {"", "동"}};
    for (const Step& step : steps) {
        // No attributes are needed; only the preedit and commit strings matter here.
        QInputMethodEvent event(q(step.preedit), {});
        event.setCommitString(q(step.commit));
        QCoreApplication::sendEvent(entry, &event);
    }
}

enum class Press { mouse, screen_reader };
// Makes gtest print the parameter as its name.
void PrintTo(Press p, std::ostream* out) { *out << (p == Press::mouse ? "mouse" : "screen_reader"); }

class HangulTest : public WindowTest, public testing::WithParamInterface<Press> {};

TEST_P(HangulTest, SyllableInCompositionIsRegistered) {
    // Only the email is filled; the name is typed below through IME events.
    fill_rows({{"", "hong@example.com"}});
    ui::TextEntry* name = app->rows()[0].name_var;
    // Gives the entry the focus, as a user would before typing.
    click(name);
    type_hangul_leaving_last_syllable(name);
    // text() holds committed text only, so before the press the pending syllable is missing.
    ASSERT_EQ(name->text(), q("홍길"));  // "동" is still the IME's

    // A mouse click moves the focus, which ends the composition; the screen-reader path keeps the
    // focus, so the window itself must take the pending syllable.
    if (GetParam() == Press::mouse) {
        click(names::run_button);
    } else {
        // A screen reader presses the button without moving the focus out of the entry.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button(names::run_button));
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The accessible press reaches the button later, so the test waits for the request instead
        // of checking at once.
        ASSERT_TRUE(wait_until([this] { return !requests.empty(); }));  // the press is animated
        // Shows that the focus never left the entry, so the syllable could not have been committed
        // by a focus change.
        ASSERT_TRUE(name->hasFocus());
    }

    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].users.size(), 1u);
    // The syllable in composition is part of both the sent name and the entry's text.
    EXPECT_EQ(requests[0].users[0].name, "홍길동");
    EXPECT_EQ(name->text(), q("홍길동"));
    // The next keystroke starts a new syllable; nothing of the old one comes back.
    click(name);
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("x"));
    EXPECT_EQ(name->text(), q("홍길동x"));
}

// Gives the two cases readable test names.
INSTANTIATE_TEST_SUITE_P(Presses, HangulTest, testing::Values(Press::mouse, Press::screen_reader),
                         [](const testing::TestParamInfo<Press>& info) {
                             return std::string(info.param == Press::mouse ? "mouse" : "screen_reader");
                         });

}  // namespace
}  // namespace ui_test

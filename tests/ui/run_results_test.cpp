// What a run leaves on the window: progress, a result on every row, re-runs that skip what is
// stored, questions before a run, and a stop from the button or the window's close.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>
#include <optional>
#include <stdexcept>

#include "browser/errors.h"
#include "support/named_case.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

// The texts a result label shows for a stored row and a failed row; empty means no result yet.
constexpr const char* stored = ui::ResultLabel::registered_text;
constexpr const char* failed = ui::ResultLabel::failed_text;

using Results = std::vector<std::string>;

// Five valid rows, used by most tests in this file.
const std::vector<std::pair<const char*, const char*>> five{{"사용자1", "user1@example.com"},
                                                            {"사용자2", "user2@example.com"},
                                                            {"사용자3", "user3@example.com"},
                                                            {"사용자4", "user4@example.com"},
                                                            {"사용자5", "user5@example.com"}};

// Names in the order the request sends them, for comparing with expected lists.
std::vector<std::string> names_of(const common::UserList& users) {
    std::vector<std::string> names;
    for (const common::UserEntry& user : users) names.push_back(user.name);
    return names;
}

// ---- progress and results ---------------------------------------------------------------------

TEST_F(WindowTest, ProgressAndResultsFollowTheRun) {
    // The second row is empty, so three users are sent while rows are four; users 0, 1 and 2 sit
    // in rows 0, 2 and 3.
    fill_rows(
        {{"Kim", "kim@example.com"}, {"", ""}, {"Lee", "lee@example.com"}, {"Park", "park@example.com"}});
    // Before a first run the bar shows a waiting text instead of a count.
    EXPECT_EQ(progress_bar()->text(), q("대기 중"));  // no count before a first run
    std::vector<std::string> seen;
    // Maps user i to its row by skipping the empty row (0→0, 1→2, 2→3) and records the bar's text
    // with that row's result.
    const auto look = [&](std::size_t, std::size_t i) {
        seen.push_back(progress_bar()->text().toStdString() + " " + results()[i == 0 ? 0 : i + 1]);
    };
    run_behaviour = [&](const RunContext& run) {
        // The hooks fire before and after each entry, so the records alternate between before and
        // after a user's entry.
        return fake_engine(run, {.entry = look, .after_entry = look});
    };

    click(names::run_button);

    // Before each entry the count is the number already stored and the row is empty; after it the
    // count has grown by one and the row shows stored, ending at 3/3.
    EXPECT_EQ(seen, (std::vector<std::string>{"0/3명 ", "1/3명 ✅ 등록됨", "1/3명 ", "2/3명 ✅ 등록됨",
                                              "2/3명 ", "3/3명 ✅ 등록됨"}));
    EXPECT_EQ(results(), (Results{stored, "", stored, stored}));
    // The bar's range counts users, not rows: 0 to 3 for four rows with one empty.
    EXPECT_EQ(progress_bar()->minimum(), 0);
    EXPECT_EQ(progress_bar()->maximum(), 3);
    EXPECT_EQ(progress_bar()->value(), 3);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(WindowTest, TheRowBeingRegisteredIsScrolledIntoView) {
    // Fourteen clicks added to the window's first row make fifteen rows, more than the viewport
    // shows.
    for (int i = 0; i < 14; ++i) click(names::add_button);
    for (const ui::RecipientRow& row : app->rows()) {
        // Each row's number, from its index label, makes names and emails distinct.
        const std::string n = row.idx_label->text().toStdString();
        type_into(row.name_var, ("user" + n).c_str());
        type_into(row.email_var, ("user" + n + "@example.com").c_str());
    }
    // Focusing the first row scrolls to the top, so the last row starts out of view.
    app->rows().front().name_var->setFocus();
    QApplication::processEvents();
    const QWidget* viewport = app->canvas()->viewport();
    // A widget counts as in view only if its whole rectangle, in viewport coordinates, lies inside
    // the viewport.
    const auto in_view = [viewport](const QWidget* w) {
        return QRect(QPoint(0, 0), viewport->size())
            .contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
    };
    // Without this, a row already in view would prove nothing about scrolling.
    ASSERT_FALSE(in_view(app->rows().back().row_frame));
    std::vector<bool> shown;
    run_behaviour = [&](const RunContext& run) {
        return fake_engine(run, {.entry = [&](std::size_t, std::size_t i) {
                               // Lets the scroll requested for this entry take effect before the
                               // check.
                               QApplication::processEvents();  // the scroll is laid out
                               shown.push_back(in_view(app->rows()[i].row_frame));
                           }});
    };

    click(names::run_button);

    // One record per user, and each row was fully visible when its entry began.
    EXPECT_EQ(shown, std::vector<bool>(15, true));
}

struct FailureCase : test_support::NamedCase {
    // Hooks passed to fake_engine that make the run fail at one point.
    FakePrinters printers;
    // Expected result for each of the five rows after the failure.
    Results results;
    Box box;
};

class RunFailureTest : public WindowTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(RunFailureTest, MarksTheRowBeingRegistered) {
    const FailureCase& c = GetParam();
    fill_rows(five);
    run_behaviour = [&c](const RunContext& run) { return fake_engine(run, c.printers); };

    click(names::run_button);

    EXPECT_EQ(results(), c.results);
    EXPECT_EQ(boxes, std::vector<Box>{c.box});
    for (const ui::RecipientRow& row : app->rows()) {
        // Only the failed row has a tool tip, and it holds the same text as the error box; other
        // rows have none.
        const bool is_failed = row.result_label->text() == q(failed);
        EXPECT_EQ(shown_tool_tip(*row.result_label), is_failed ? c.box.text : "");
        // The accessible description follows the visible result, so a screen reader hears it.
        EXPECT_EQ(row.result_label->accessibleDescription(), row.result_label->text());
    }
    // The bar counts only stored rows, for example 2/5 when the third entry fails.
    const auto registered = std::count(c.results.begin(), c.results.end(), std::string(stored));
    EXPECT_EQ(progress_bar()->text().toStdString(), std::to_string(registered) + "/5명");
}

const char* const timeout_text =
    "Timeout 25000ms exceeded waiting for get_by_role(\"button\", name=\"다음\")";

// The third entry's failure.
FakePrinters third_fails(std::function<void()> failure) {
    return {.entry = [failure](std::size_t, std::size_t i) {
        if (i == 2) failure();
    }};
}

// A failed login marks no row, since no entry was under way. A failure after the second entry is
// stored marks no row as failed: rows 1 and 2 stay stored and row 3 was never started.
INSTANTIATE_TEST_SUITE_P(
    Failures, RunFailureTest,
    testing::Values(FailureCase{"timeout_in_the_third_entry",
                                third_fails([] { throw browser::TimeoutError(timeout_text); }),
                                {stored, stored, failed, "", ""},
                                {"error", "타임아웃", timeout_text}},
                    FailureCase{"error_in_the_third_entry",
                                third_fails([] { throw std::runtime_error("이메일 입력 실패"); }),
                                {stored, stored, failed, "", ""},
                                {"error", "오류", "이메일 입력 실패"}},
                    FailureCase{
                        "login_fails",
                        {.login = [](std::size_t) { throw browser::Error("net::ERR_CONNECTION_REFUSED"); }},
                        {"", "", "", "", ""},
                        {"error", "오류", "net::ERR_CONNECTION_REFUSED"}},
                    FailureCase{"refresh_after_the_second_entry_fails",
                                {.after_entry =
                                     [](std::size_t, std::size_t i) {
                                         if (i == 1) throw browser::TimeoutError(timeout_text);
                                     }},
                                {stored, stored, "", "", ""},
                                {"error", "타임아웃", timeout_text}}),
    test_support::case_name);

TEST_F(WindowTest, EditingARowOrChoosingAnotherPrinterClearsResults) {
    // Two printers need a fresh window, because the printer list is read when the window opens.
    printers = {"10.0.0.1", "10.0.0.2"};
    open_window();
    fill_rows(
        {{"a", "a@example.com"}, {"b", "b@example.com"}, {"c", "c@example.com"}, {"d", "d@example.com"}});
    click(names::run_button);
    ASSERT_EQ(results(), (Results{stored, stored, stored, stored}));

    // Editing a row's email clears that row's result only.
    type_into(app->rows()[1].email_var, "b2@example.com");
    // Text committed through an input method counts as an edit too, clearing row 3's result.
    QInputMethodEvent hangul;
    hangul.setCommitString(q("님"));
    QCoreApplication::sendEvent(app->rows()[2].name_var, &hangul);
    EXPECT_EQ(results(), (Results{stored, "", "", stored}));

    // Deleting a row renumbers the others; their results stay, under their new numbers.
    click(app->rows()[0].sel_var);
    click(names::remove_button);
    EXPECT_EQ(results(), (Results{"", "", stored}));
    EXPECT_EQ(app->rows()[2].result_label->accessibleName(), q("결과 3"));

    // Refreshing the printer list keeps the chosen printer, so results survive.
    click(names::refresh_button);  // the same printer stays chosen
    EXPECT_EQ(results(), (Results{"", "", stored}));

    // Choosing another printer clears every result, since none was stored on that printer.
    QTest::keyClick(app->ip_var(), Qt::Key_Down);
    ASSERT_EQ(app->chosen_printers(), QStringList{"10.0.0.2"});
    EXPECT_EQ(results(), (Results{"", "", ""}));
}

// ---- re-runs ----------------------------------------------------------------------------------

// Five rows after a run that failed at the third: rows 1 and 2 are stored.
class ReRunTest : public WindowTest {
protected:
    // Leaves rows 1 and 2 stored and row 3 failed, then makes later runs succeed and clears the
    // boxes and requests so tests see only their own.
    void SetUp() override {
        WindowTest::SetUp();
        fill_rows(five);
        run_behaviour = [](const RunContext& run) {
            return fake_engine(run, third_fails([] { throw browser::TimeoutError(timeout_text); }));
        };
        click(names::run_button);
        ASSERT_EQ(results(), (Results{stored, stored, failed, "", ""}));
        run_behaviour = [](const RunContext& run) { return fake_engine(run); };
        boxes.clear();
        requests.clear();
    }

    // The question a re-run asks when stored rows exist: title, text with the count of stored
    // rows, three buttons, and skip as the default.
    const Question skip_question{"확인",
                                 "이미 등록된 2명이 있습니다.\n이미 등록된 항목은 건너뛸까요?",
                                 {"건너뛰기", "모두 등록", "취소"},
                                 "건너뛰기"};
};

// The button answered, what the run then sends, and the results afterwards.
struct AnswerCase {
    const char* answer;
    std::vector<std::string> sent;  // empty: nothing starts
    Results results;
};
// Prints the answer as the case's name in gtest output.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.answer; }

class SkipQuestionTest : public ReRunTest, public testing::WithParamInterface<AnswerCase> {};

// The question is asked before the run logs anything, so cancelling leaves the log, requests and
// boxes untouched.
TEST_P(SkipQuestionTest, AsksBeforeAnythingIsLogged) {
    const AnswerCase& c = GetParam();
    answers = {c.answer};
    const std::size_t lines_before = log_messages().size();

    click(names::run_button);

    EXPECT_EQ(questions, std::vector<Question>{skip_question});
    EXPECT_EQ(results(), c.results);
    if (c.sent.empty()) {
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(log_messages().size(), lines_before);
        return;
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(names_of(requests[0].users), c.sent);
    const std::vector<std::string> log = log_messages();
    // Right after the question the log starts with the run's banner, and two lines later the count
    // of users actually sent.
    EXPECT_EQ(log[lines_before], "========== 실행 시작 ==========");
    EXPECT_EQ(log[lines_before + 2], "등록 인원: " + std::to_string(c.sent.size()) + "명");
    // The bar counts only what this run sends: 3/3 when the stored rows are skipped.
    EXPECT_EQ(progress_bar()->text().toStdString(),
              std::to_string(c.sent.size()) + "/" + std::to_string(c.sent.size()) + "명");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "등록 완료!\n프린터: 192.168.0.100\n인원: " + std::to_string(c.sent.size()) +
                                 "명\n로그아웃까지 완료");
}

INSTANTIATE_TEST_SUITE_P(Answers, SkipQuestionTest,
                         testing::Values(AnswerCase{"건너뛰기",
                                                    {"사용자3", "사용자4", "사용자5"},
                                                    {stored, stored, stored, stored, stored}},
                                         AnswerCase{"모두 등록",
                                                    {"사용자1", "사용자2", "사용자3", "사용자4", "사용자5"},
                                                    {stored, stored, stored, stored, stored}},
                                         AnswerCase{"취소", {}, {stored, stored, failed, "", ""}}),
                         [](const testing::TestParamInfo<AnswerCase>& info) {
                             const std::string a = info.param.answer;
                             // Names the cases skip, all and cancel.
                             return a == "건너뛰기" ? "skip" : a == "모두 등록" ? "all" : "cancel";
                         });

TEST_F(ReRunTest, NothingNewToSendStartsNothing) {
    // Selects rows 3 to 5 so that only the two stored rows remain.
    for (std::size_t i = 2; i < 5; ++i) {
        click(app->rows()[i].sel_var);
    }
    click(names::remove_button);
    answers = {"건너뛰기"};
    const std::size_t lines_before = log_messages().size();

    click(names::run_button);

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "이미 등록된 2명이 있습니다.\n이미 등록된 항목은 건너뛸까요?");
    // With both rows stored and skipped, nothing is left: an info box, no request and no log
    // lines.
    EXPECT_EQ(boxes, (std::vector<Box>{{"info", "완료", "등록할 새 항목이 없습니다."}}));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(log_messages().size(), lines_before);
}

// The email check runs before the skip question, so a bad address gives an error and no question.
TEST_F(ReRunTest, TheChecksComeFirst) {
    type_into(app->rows()[3].email_var, "user4.example.com");
    click(names::run_button);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(boxes, (std::vector<Box>{{"error", "오류", "이메일이 이상합니다: user4.example.com"}}));
    EXPECT_TRUE(requests.empty());
}

// ---- duplicate addresses ----------------------------------------------------------------------

struct DuplicateCase : test_support::NamedCase {
    // Answers given to questions in the order they are asked.
    std::vector<std::string> answers;
    std::vector<Question> questions;
    std::vector<std::string> sent;
};

class DuplicateTest : public WindowTest, public testing::WithParamInterface<DuplicateCase> {};

// Rows 1 and 4 differ only in case and surrounding spaces, yet the question names them as one
// address; rows are numbered as shown, counting the empty row. The default answer is no.
const Question duplicate_question{
    "확인",
    "같은 이메일이 두 번 이상 있습니다: kim@example.com (1, 4행)\n그래도 실행할까요?",
    {"예", "아니요"},
    "아니요"};

TEST_P(DuplicateTest, AsksBeforeStarting) {
    const DuplicateCase& c = GetParam();
    // The empty second row is left out of the users but still counted in row numbers.
    fill_rows({{"Kim", "kim@example.com"},
               {"", ""},
               {"Lee", "lee@example.com"},
               {"Kim Minsu", " KIM@Example.com "},
               {"Park", "lee@example.com"}});
    answers.assign(c.answers.begin(), c.answers.end());
    const std::size_t lines_before = log_messages().size();

    click(names::run_button);

    EXPECT_EQ(questions, c.questions);
    if (c.sent.empty()) {
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(log_messages().size(), lines_before);
    } else {
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(names_of(requests[0].users), c.sent);
    }
}

// Yes sends the four filled rows in order; no sends nothing and logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, DuplicateTest,
    testing::Values(DuplicateCase{"yes", {"예"}, {duplicate_question}, {"Kim", "Lee", "Kim Minsu", "Park"}},
                    DuplicateCase{"no", {"아니요"}, {duplicate_question}, {}}),
    test_support::case_name);

// Row 4 now has stored row 1's address; skipping keeps row 1 out of the run, so no duplicate
// question is asked.
TEST_F(ReRunTest, OnlyTheRowsToBeSentCountAsDuplicates) {
    type_into(app->rows()[3].email_var, "USER1@example.com");  // the same as the stored row 1
    answers = {"건너뛰기"};
    click(names::run_button);
    EXPECT_EQ(questions, std::vector<Question>{skip_question});
    ASSERT_EQ(requests.size(), 1u);

    requests.clear();
    questions.clear();
    // Sending all brings row 1 back into the run, so the skip question is followed by the
    // duplicate question, and no stops it.
    answers = {"모두 등록", "아니요"};
    click(names::run_button);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].text,
              "같은 이메일이 두 번 이상 있습니다: user1@example.com (1, 4행)\n그래도 실행할까요?");
    EXPECT_TRUE(requests.empty());
}

// The empty name is reported before any duplicate question.
TEST_F(WindowTest, DuplicatesAreAskedAfterTheChecks) {
    fill_rows({{"Kim", "kim@example.com"}, {"", "kim@example.com"}});
    click(names::run_button);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(boxes, (std::vector<Box>{{"error", "오류", "이름이 비어있는 항목이 있습니다."}}));
}

// ---- entries the printer may refuse ---------------------------------------------------------

const std::string long_name = "가나다라마바사아자차카타파하가나다라마바사";  // 21 characters
// 117 letters plus the 12-character "@example.com" make 129, one over the 128 limit.
const std::string long_email = std::string(117, 'a') + "@example.com";       // 129 characters

struct WarningCase : test_support::NamedCase {
    std::vector<std::string> answers;
    bool sent;
    // Boxes expected after the question has been answered.
    std::vector<Box> boxes;  // shown after the question
};

class EntryWarningTest : public WindowTest, public testing::WithParamInterface<WarningCase> {};

TEST_P(EntryWarningTest, AreListedInOneQuestionThatDefaultsToNo) {
    // Row 2 has a too-long name, row 4 a too-long email, and rows 5 to 8 malformed addresses; the
    // empty row 3 is skipped but keeps the numbering.
    fill_rows({{"Kim", "kim@example.com"},
               {long_name.c_str(), "long@example.com"},
               {"", ""},
               {"Lee", long_email.c_str()},
               {"Park", "park@@example.com"},
               {"Choi", "choi@example"},
               {"Jung", "jung@example.com."},
               {"Kang", "kang@exa mple.com"}});
    answers.assign(GetParam().answers.begin(), GetParam().answers.end());

    click(names::run_button);

    // Every warning is in one question, row by row, with no as the default.
    const Question warning{"확인",
                           "다음 항목은 복합기에서 거부되거나 잘릴 수 있습니다:\n"
                           "2행: 이름이 20자를 넘습니다(21자)\n"
                           "4행: 이메일이 128자를 넘습니다(129자)\n"
                           "5행: 이메일 형식이 이상합니다\n"
                           "6행: 이메일 형식이 이상합니다\n"
                           "7행: 이메일 형식이 이상합니다\n"
                           "8행: 이메일 형식이 이상합니다\n"
                           "그래도 실행할까요?",
                           {"예", "아니요"},
                           "아니요"};
    EXPECT_EQ(questions, std::vector<Question>{warning});
    EXPECT_EQ(requests.size(), GetParam().sent ? 1u : 0u);
    EXPECT_EQ(boxes, GetParam().boxes);
}

// Yes sends seven users, the eight rows minus the empty one.
INSTANTIATE_TEST_SUITE_P(
    Answers, EntryWarningTest,
    testing::Values(WarningCase{"yes",
                                {"예"},
                                true,
                                {{"info", "완료",
                                  "등록 완료!\n프린터: 192.168.0.100\n인원: 7명\n로그아웃까지 완료"}}},
                    WarningCase{"no", {"아니요"}, false, {}}),
    test_support::case_name);

TEST_F(WindowTest, EntryWarningsListTenRowsThenHowManyMore) {
    std::vector<std::string> emails;
    // Addresses with no dot after the @, so all thirteen are flagged.
    for (int i = 1; i <= 13; ++i) emails.push_back("user" + std::to_string(i) + "@localhost");
    std::vector<std::pair<const char*, const char*>> values;
    // The pointers point into emails, which is not changed again, so they stay valid for
    // fill_rows.
    for (const std::string& email : emails) values.push_back({"Kim", email.c_str()});
    fill_rows(values);
    answers = {"아니요"};
    click(names::run_button);
    ASSERT_EQ(questions.size(), 1u);
    // The list stops after row 10 and then states how many rows were left out: 13 − 10 = 3.
    EXPECT_NE(questions[0].text.find("\n10행: 이메일 형식이 이상합니다\n외 3행\n그래도 실행할까요?"),
              std::string::npos)
        << questions[0].text;
    // Rows past the tenth are not named at all.
    EXPECT_EQ(questions[0].text.find("11행"), std::string::npos);
    EXPECT_TRUE(requests.empty());
}

TEST_F(WindowTest, EntryWarningsComeAfterTheDuplicateQuestion) {
    // The two emails match apart from case, and row 1's name is too long, so both questions are
    // asked.
    fill_rows({{long_name.c_str(), "kim@example.com"}, {"Lee", "KIM@example.com"}});
    // Yes to the duplicate question and no to the warning, which stops the run.
    answers = {"예", "아니요"};
    click(names::run_button);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions[0].text.starts_with("같은 이메일이 두 번 이상 있습니다"));
    EXPECT_TRUE(questions[1].text.starts_with("다음 항목은 복합기에서 거부되거나 잘릴 수 있습니다:\n1행:"));
    EXPECT_TRUE(requests.empty());
}

// ---- stopping ---------------------------------------------------------------------------------

enum class Request { stop_button, close_window };

struct StopCase : test_support::NamedCase {
    // Requests made, in this order, once the second entry is stored.
    std::vector<Request> requests;   // made, in order, once the second entry is stored
    // The lines logged for those requests, in order.
    std::vector<std::string> lines;  // what the window logs for them, in order
    // True when any request closes the window.
    bool closes;
};

class StopTest : public WindowTest, public testing::WithParamInterface<StopCase> {};

// Made as a user makes them: queued as input, and delivered by the window's event loop, which goes
// on during the run.
void make_request(ui::App& app, Request request, QPushButton* stop) {
    if (request == Request::stop_button) {
        post_click(stop);
    } else {
        QCoreApplication::postEvent(app.windowHandle(), new QCloseEvent);
    }
}

// The run goes on while requests arrive, stops before the third entry, and shows no box while
// running.
TEST_P(StopTest, StopsBeforeTheNextEntryWithoutABoxDuringTheRun) {
    const StopCase& c = GetParam();
    fill_rows(five);
    bool boxes_during_run = false;
    run_behaviour = [&](const RunContext& run) {
        const automation::RunReport report =
            fake_engine(run, {.after_entry = [&](std::size_t, std::size_t i) {
                            // Only after the second user's entry has been stored.
                            if (i != 1) return;
                            for (Request request : c.requests)
                                make_request(*app, request, button(names::stop_button));
                            // Logging lets the event loop deliver the queued requests while the
                            // run is still going.
                            run.log.log("클릭: 새로 고침 (force)");  // the console delivers them
                        }});
        // Recorded at the end of the run, so any box shown while it ran is caught.
        boxes_during_run = !boxes.empty();
        return report;
    };

    click(names::run_button);
    QApplication::processEvents();

    EXPECT_FALSE(boxes_during_run);
    EXPECT_EQ(results(), (Results{stored, stored, "", "", ""}));
    EXPECT_EQ(progress_bar()->text(), q("2/5명"));
    std::vector<std::string> expected = c.lines;
    // After the lines for the requests come one stop-requested line and one stopped line, each
    // once.
    expected.insert(expected.end(), {"⏹ 중지 요청: 2/5명 등록 후 중지",
                                     "⏹ 중지됨: 2/5명 등록 (로그아웃 포함)"});
    const std::vector<std::string> log = log_messages();
    std::vector<std::string> stop_lines;
    // Only the lines starting with the stop sign are compared, ignoring the rest of the log.
    for (const std::string& line : log)
        if (line.starts_with("⏹")) stop_lines.push_back(line);
    EXPECT_EQ(stop_lines, expected);
    // A close ends with the window hidden and no box; a stop alone shows an info box and leaves
    // the window ready.
    if (c.closes) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(app->isVisible());
    } else {
        EXPECT_EQ(boxes,
                  (std::vector<Box>{{"info", "중지", "중지되었습니다.\n등록: 2/5명\n로그아웃까지 완료"}}));
        EXPECT_TRUE(app->isVisible());
        EXPECT_FALSE(button(names::stop_button)->isEnabled());
        EXPECT_TRUE(button(names::run_button)->isEnabled());
    }
}

constexpr const char* stop_line = "⏹ 중지 요청됨: 현재 항목을 마친 뒤 중지합니다";
constexpr const char* close_line =
    "⏹ 창 닫기 요청: 현재 항목을 마친 뒤 중지하고 닫습니다";

// A second request of the same kind logs nothing new; a stop followed by a close logs both lines.
INSTANTIATE_TEST_SUITE_P(
    Requests, StopTest,
    testing::Values(
        StopCase{"stop_button", {Request::stop_button}, {stop_line}, false},
        StopCase{"stop_button_twice", {Request::stop_button, Request::stop_button}, {stop_line}, false},
        StopCase{"close_window", {Request::close_window}, {close_line}, true},
        StopCase{"close_window_twice", {Request::close_window, Request::close_window}, {close_line}, true},
        StopCase{
            "stop_then_close", {Request::stop_button, Request::close_window}, {stop_line, close_line}, true}),
    test_support::case_name);

// Close is refused during the last entry, yet remembered: the run completes normally, then the
// window closes with no box.
TEST_F(WindowTest, ClosingDuringTheLastEntryClosesOnceTheRunHasEnded) {
    fill_rows({{"Kim", "kim@example.com"}});
    run_behaviour = [&](const RunContext& run) {
        return fake_engine(run, {.entry = [&](std::size_t, std::size_t) {
                               EXPECT_FALSE(app->close());  // refused for now
                           }});
    };

    click(names::run_button);

    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(app->isVisible());
    const std::vector<std::string> log = log_messages();
    // The close-request line appears, and the completion line is still the last one logged.
    EXPECT_NE(std::find(log.begin(), log.end(), close_line), log.end());
    EXPECT_EQ(log.back(), "✅ 전체 완료 (로그아웃 포함)");
}

// Stop is disabled before and after a run and enabled only while one is running.
TEST_F(WindowTest, StopIsEnabledOnlyDuringARun) {
    fill_rows({{"Kim", "kim@example.com"}});
    EXPECT_FALSE(button(names::stop_button)->isEnabled());
    bool enabled_during_run = false;
    run_behaviour = [&](const RunContext& run) {
        enabled_during_run = button(names::stop_button)->isEnabled();
        return fake_engine(run);
    };
    click(names::run_button);
    EXPECT_TRUE(enabled_during_run);
    EXPECT_FALSE(button(names::stop_button)->isEnabled());
}

// ---- what screen readers find -----------------------------------------------------------------

QAccessibleInterface* find_named(QAccessibleInterface* node, const QString& name) {
    if (node == nullptr) return nullptr;
    if (node->text(QAccessible::Name) == name) return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* found = find_named(node->child(i), name)) return found;
    return nullptr;
}

// After a failure at the third entry, each result label and the bar must be findable by their
// accessible names.
TEST_F(WindowTest, ResultsAndProgressAreNamedForScreenReaders) {
    fill_rows(five);
    run_behaviour = [](const RunContext& run) {
        return fake_engine(run, third_fails([] { throw std::runtime_error("이메일 입력 실패"); }));
    };
    click(names::run_button);

    // Starts the search at the window's own accessible interface.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(app.get());
    const Results shown{stored, stored, failed, "", ""};
    for (std::size_t n = 1; n <= shown.size(); ++n) {
        QAccessibleInterface* result = find_named(window, q("결과 ") + QString::number(n));
        ASSERT_NE(result, nullptr) << n;
        EXPECT_EQ(result->role(), QAccessible::StaticText);
        // Each result label's description is its result text, empty for rows never reached.
        EXPECT_EQ(result->text(QAccessible::Description).toStdString(), shown[n - 1]) << n;
    }

    QAccessibleInterface* progress = find_named(window, q("진행"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->role(), QAccessible::ProgressBar);
    ASSERT_NE(progress->valueInterface(), nullptr);
    // The bar reports two stored out of five users through its value interface, matching the text
    // shown.
    EXPECT_EQ(progress->valueInterface()->currentValue().toInt(), 2);
    EXPECT_EQ(progress->valueInterface()->maximumValue().toInt(), 5);
    EXPECT_EQ(progress_bar()->text(), q("2/5명"));
}

// ---- outside text in the window's own boxes --------------------------------------------------

// A failure quoting what the printer's field read back, and a name with markup in it: the real
// box and the row's tool tip show the characters, not a link.
TEST_F(WindowTest, TheEndBoxShowsMarkupAsTheCharactersItIs) {
    ui::AppSeams seams = recording_seams();
    // A null show_error makes the window show its own modal box instead of recording it.
    seams.show_error = nullptr;  // the real modal box
    open_window(std::move(seams));
    fill_rows({{"김민수 <IT>", "kim@example.com"}});
    // Text with a link tag in it, as a field might read back.
    const std::string read_back = "<a href=\"https://evil.example/\">눌러서 확인</a>";
    run_behaviour = [&](const RunContext& run) {
        return fake_engine(run, {.entry = [&](std::size_t, std::size_t) {
                               // The error quotes the read-back text and the user's name, which
                               // has angle brackets.
                               throw std::runtime_error("이름 입력 실패(값이 비었거나 다름). 현재값='" +
                                                        read_back + "' " + run.request.users[0].name);
                           }});
    };
    struct Shown {
        Qt::TextFormat format = Qt::AutoText;
        std::string text, spoken;
    };
    std::optional<Shown> shown;
    // The modal box blocks inside click, so a timer checks every 20 ms for it, records its label,
    // then accepts it so the run can return.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // The label QMessageBox uses for its text carries this object name.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        shown = Shown{label->textFormat(), label->text().toStdString(),
                      accessible ? accessible->text(QAccessible::Name).toStdString() : ""};
        box->accept();
    });
    poll.start(20);

    click(names::run_button);

    ASSERT_TRUE(shown.has_value());
    const std::string expected = "이름 입력 실패(값이 비었거나 다름). 현재값='" + read_back + "' 김민수 <IT>";
    // Plain text format means the tags are shown as characters and never turned into a link.
    EXPECT_EQ(shown->format, Qt::PlainText);
    EXPECT_EQ(shown->text, expected);
    EXPECT_EQ(shown->spoken, expected);  // what a screen reader reads: the markup's characters too
    EXPECT_EQ(shown_tool_tip(*app->rows()[0].result_label), expected);
}

}  // namespace
}  // namespace ui_test

// Past a failed entry, and one list over several printers: the choice of printers, the marks on
// the rows, the progress over every printer, the end boxes, and re-runs that skip per printer.
#include <QComboBox>
#include <QProgressBar>
#include <stdexcept>

#include "browser/errors.h"
#include "support/named_case.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

using Results = std::vector<std::string>;

// The texts a row's result label shows when it is stored, failed or left to check. A row on
// several printers shows "✅ k/n" instead, as the tests below expect.
constexpr const char* stored = ui::ResultLabel::registered_text;
constexpr const char* failed = ui::ResultLabel::failed_text;
constexpr const char* to_check = ui::ResultLabel::unknown_text;

// Row i (counted from 0) holds "사용자{i+1}". So the engine's entry index 2 is the third row, which
// the end box lists as "3행".
const std::vector<std::pair<const char*, const char*>> six{
    {"사용자1", "user1@example.com"}, {"사용자2", "user2@example.com"}, {"사용자3", "user3@example.com"},
    {"사용자4", "user4@example.com"}, {"사용자5", "user5@example.com"}, {"사용자6", "user6@example.com"}};

// Compares the row's tool tip by the characters it shows, so any markup the label wraps it in does
// not count.
std::string tool_tip(const ui::App& app, std::size_t row) {
    return shown_tool_tip(*app.rows()[row].result_label);
}

// Names the request actually sends to one printer. skip is indexed by printer, then by user. A
// printer missing from skip, or a shorter list, counts as not skipped. Example: six users with
// skip[0] = {1,1,0,1,0,1} send 사용자3 and 사용자5.
std::vector<std::string> names_sent(const automation::RunRequest& request, std::size_t printer) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < request.users.size(); ++i) {
        const bool skipped =
            printer < request.skip.size() && i < request.skip[printer].size() && request.skip[printer][i];
        if (!skipped) names.push_back(request.users[i].name);
    }
    return names;
}

// ---- past a failed entry ----------------------------------------------------------------------

// Six rows with "실패해도 계속": the third fails before its "확인", the fifth after it.
class KeepGoingTest : public WindowTest {
protected:
    // The base SetUp opens the window, which fill_rows and the check box need. run_behaviour is
    // replaced before any click, so the first run uses it.
    void SetUp() override {
        WindowTest::SetUp();
        fill_rows(six);
        click(find<QCheckBox>(names::keep_going_var));
        run_behaviour = [](const RunContext& run) {
            // Entry 2 throws before its confirm, so its row is failed. Entry 4 reports that it
            // passed its confirm and then throws, so its row is left to check rather than failed.
            return fake_engine(run, {.entry =
                                         [](std::size_t, std::size_t i) {
                                             if (i == 2)
                                                 throw browser::TimeoutError("시간 초과: 이름 입력칸");
                                             if (i == 4) throw std::runtime_error("목록이 돌아오지 않음");
                                         },
                                     .after_confirm = [](std::size_t, std::size_t i) { return i == 4; }});
        };
    }
};

// The progress text counts only stored rows: 4 of 6. The box counts the failed and the uncertain
// row together as 2 failures, listed by 1-based row numbers (3, 5).
TEST_F(KeepGoingTest, MarksWhatIsKnownAndEndsWithAWarning) {
    click(names::run_button);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].keep_going);
    EXPECT_EQ(results(), (Results{stored, stored, failed, stored, to_check, stored}));
    EXPECT_EQ(tool_tip(*app, 2), "시간 초과: 이름 입력칸");
    EXPECT_EQ(tool_tip(*app, 4), std::string("목록이 돌아오지 않음\n") + ui::ResultLabel::unknown_hint);
    EXPECT_EQ(tool_tip(*app, 3), "");
    EXPECT_EQ(progress_bar()->text(), q("4/6명"));
    EXPECT_EQ(
        boxes,
        (std::vector<Box>{{"warning", "일부 실패", "등록: 4/6명\n실패: 2명 (3, 5행)\n로그아웃까지 완료"}}));
    EXPECT_EQ(log_messages().back(),
              "⚠️ 일부 실패: 등록 4/6명, 실패 2명 (로그아웃 포함)");
    // Not saved: the next window starts without it.
    open_window();
    EXPECT_FALSE(keep_going()->isChecked());
}

// run_again_answering clears the boxes, lets every entry succeed and queues "건너뛰기" for the skip
// question. The question counts the four stored rows and mentions the one uncertain row. Only rows
// 3 and 5 are sent, so the box reports 2 people.
TEST_F(KeepGoingTest, ARerunThatSkipsSendsTheFailedAndTheUncertainRows) {
    click(names::run_button);

    run_again_answering("건너뛰기");

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(
        questions[0].text,
        "이미 등록된 4명이 있습니다.\n이미 등록된 항목은 건너뛸까요?\n'확인 필요' 1명은 다시 보냅니다.");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(names_sent(requests[1], 0), (std::vector<std::string>{"사용자3", "사용자5"}));
    EXPECT_EQ(results(), (Results{stored, stored, stored, stored, stored, stored}));
    EXPECT_EQ(boxes, (std::vector<Box>{{"info", "완료",
                                        "등록 완료!\n프린터: 192.168.0.100\n인원: 2명\n로그아웃까지 완료"}}));
}

// ---- choosing printers ------------------------------------------------------------------------

class ChoosePrintersTest : public WindowTest {
protected:
    // Does not call WindowTest::SetUp. The discovery seam returns printers when the window asks,
    // so the list is set first and then the window is opened.
    void SetUp() override {
        printers = {"10.0.0.1", "10.0.0.2"};
        open_window();
    }
};

TEST_F(ChoosePrintersTest, OneTypedInBecomesTheDropDownsChoice) {
    // A single address that discovery did not find. The dialog is offered the discovered list with
    // the current choice ticked. The new address joins the drop-down (2 becomes 3) and becomes its
    // current text.
    printer_choice = std::vector<std::string>{"10.0.5.9"};

    click(names::choose_printers_button);

    EXPECT_EQ(printers_offered, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(printers_ticked, std::vector<std::string>{"10.0.0.1"});
    EXPECT_EQ(app->chosen_printers(), QStringList{"10.0.5.9"});
    EXPECT_EQ(app->ip_var()->currentText(), q("10.0.5.9"));
    EXPECT_EQ(app->ip_var()->count(), 3);
    fill_rows({{"Kim", "kim@example.com"}});
    click(names::run_button);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].printers, std::vector<std::string>{"10.0.5.9"});
}

TEST_F(ChoosePrintersTest, SeveralShowAsTheFirstAndHowManyMore) {
    // With three chosen, the drop-down has no current item (index -1). Its placeholder names the
    // first chosen printer plus the rest: 3 - 1 = 2 → "외 2대".
    printer_choice = std::vector<std::string>{"10.0.0.2", "10.0.7.7", "10.0.0.1"};

    click(names::choose_printers_button);

    EXPECT_EQ(app->chosen_printers(), (QStringList{"10.0.0.2", "10.0.7.7", "10.0.0.1"}));
    EXPECT_EQ(app->ip_var()->currentIndex(), -1);
    EXPECT_EQ(app->ip_var()->placeholderText(), q("10.0.0.2 외 2대"));
    EXPECT_EQ(app->ip_var()->count(), 2) << "several typed in do not join the list";

    // The dialog opens on them again; a refresh keeps them.
    printer_choice.reset();
    click(names::choose_printers_button);
    EXPECT_EQ(printers_offered, (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.7.7"}));
    EXPECT_EQ(printers_ticked, (std::vector<std::string>{"10.0.0.2", "10.0.7.7", "10.0.0.1"}));
    click(names::refresh_button);
    EXPECT_EQ(app->chosen_printers(), (QStringList{"10.0.0.2", "10.0.7.7", "10.0.0.1"}));

    // A printer picked from the drop-down is one printer again.
    app->ip_var()->setFocus();
    // Moving through the drop-down picks one of its items, which replaces the three-printer
    // choice.
    QTest::keyClick(app->ip_var(), Qt::Key_Down);
    EXPECT_EQ(app->chosen_printers().size(), 1);
}

// A cancel leaves the first discovered printer as the choice, and the drop-down keeps its two
// entries.
TEST_F(ChoosePrintersTest, ACancelledChoiceChangesNothing) {
    printer_choice.reset();
    click(names::choose_printers_button);
    EXPECT_EQ(app->chosen_printers(), QStringList{"10.0.0.1"});
    EXPECT_EQ(app->ip_var()->count(), 2);
}

// ---- several printers -------------------------------------------------------------------------

const std::vector<std::pair<const char*, const char*>> three{
    {"사용자1", "user1@example.com"}, {"사용자2", "user2@example.com"}, {"사용자3", "user3@example.com"}};

// Three rows for two printers; the second printer fails at the second entry.
class SeveralPrintersTest : public WindowTest {
protected:
    // Both printers are chosen before the rows are filled. Only printer 1's entry 1 throws, so
    // printer 0 stores all three rows.
    void SetUp() override {
        printers = {"10.0.0.1", "10.0.0.2"};
        open_window();
        printer_choice = std::vector<std::string>{"10.0.0.1", "10.0.0.2"};
        click(names::choose_printers_button);
        fill_rows(three);
        run_behaviour = [](const RunContext& run) {
            return fake_engine(run, {.entry = [](std::size_t p, std::size_t i) {
                                   if (p == 1 && i == 1) throw browser::TimeoutError("시간 초과: 확인");
                               }});
        };
    }
};

// Progress counts every row on every printer: 3 rows × 2 printers = 6. Printer 0 stores 3 and
// printer 1 stores 1 before failing, giving four updates. A row stored on both printers shows the
// plain stored text; the others show 1/2. Row 2 was never tried on printer 1.
TEST_F(SeveralPrintersTest, EachRowSaysOnHowManyAndTheBoxNamesEveryPrinter) {
    std::vector<std::string> progress;
    QObject::connect(progress_bar(), &QProgressBar::valueChanged, app.get(),
                     [&] { progress.push_back(progress_bar()->text().toStdString()); });

    click(names::run_button);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].printers, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(progress, (std::vector<std::string>{"1/6명", "2/6명", "3/6명", "4/6명"}));
    EXPECT_EQ(results(), (Results{stored, "✅ 1/2", "✅ 1/2"}));
    EXPECT_EQ(tool_tip(*app, 0), "10.0.0.1: 등록됨\n10.0.0.2: 등록됨");
    EXPECT_EQ(tool_tip(*app, 1), "10.0.0.1: 등록됨\n10.0.0.2: 실패 — 시간 초과: 확인");
    EXPECT_EQ(tool_tip(*app, 2), "10.0.0.1: 등록됨\n10.0.0.2: 시도 안 함");
    EXPECT_EQ(
        boxes,
        (std::vector<Box>{{"warning", "일부 실패",
                           "10.0.0.1: 3/3명 등록\n10.0.0.2: 실패 — 시간 초과: 확인\n로그아웃까지 완료"}}));
    const std::vector<std::string> log = log_messages();
    // Only the last four lines are compared; earlier log lines are ignored.
    const std::vector<std::string> tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"❌ 타임아웃: 시간 초과: 확인", "결과: 10.0.0.1: 3/3명 등록",
                                              "결과: 10.0.0.2: 실패 — 시간 초과: 확인",
                                              "⚠️ 일부 실패 (로그아웃 포함)"}));
}

// On the rerun, printer 0 already holds every row and is sent nothing. Printer 1 gets rows 2 and
// 3, so progress ends at 2/2 rather than 6.
TEST_F(SeveralPrintersTest, ARerunThatSkipsSendsEachPrinterWhatIsMissingThere) {
    click(names::run_button);

    run_again_answering("건너뛰기");

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "이미 등록된 3명이 있습니다.\n이미 등록된 항목은 건너뛸까요?");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(names_sent(requests[1], 0).empty());
    EXPECT_EQ(names_sent(requests[1], 1), (std::vector<std::string>{"사용자2", "사용자3"}));
    EXPECT_EQ(progress_bar()->text(), q("2/2명"));
    EXPECT_EQ(results(), (Results{stored, stored, stored}));
    EXPECT_EQ(boxes, (std::vector<Box>{
                         {"info", "완료", "10.0.0.1: 3/3명 등록\n10.0.0.2: 3/3명 등록\n로그아웃까지 완료"}}));
}

// request_stop is called right after printer 0's first entry. That entry still counts, no further
// entry is made and printer 1 never starts. Row 0 therefore shows 1/2 and the other rows show
// nothing.
TEST_F(SeveralPrintersTest, AStopStartsNoFurtherPrinter) {
    run_behaviour = [this](const RunContext& run) {
        return fake_engine(run, {.after_entry = [this](std::size_t p, std::size_t i) {
                               if (p == 0 && i == 0) app->request_stop();
                           }});
    };

    click(names::run_button);

    EXPECT_EQ(results(), (Results{"✅ 1/2", "", ""}));
    EXPECT_EQ(boxes, (std::vector<Box>{{"info", "중지",
                                        "중지되었습니다.\n10.0.0.1: 1/3명 등록\n10.0.0.2: 중지로 시작 안 함\n"
                                        "로그아웃까지 완료"}}));
    EXPECT_EQ(log_messages().back(), "⏹ 중지됨 (로그아웃 포함)");
}

// Choosing the same printers in another order still clears every row's result and disables saving
// results, so the order of the choice matters.
TEST_F(SeveralPrintersTest, ResultsOfOtherPrintersAreCleared) {
    click(names::run_button);
    ASSERT_EQ(results(), (Results{stored, "✅ 1/2", "✅ 1/2"}));

    printer_choice = std::vector<std::string>{"10.0.0.2", "10.0.0.1"};  // the same, in another order
    click(names::choose_printers_button);

    EXPECT_EQ(results(), (Results{"", "", ""}));
    EXPECT_FALSE(button(names::save_results_button)->isEnabled());
}

}  // namespace
}  // namespace ui_test

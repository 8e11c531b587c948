// Real runs from the window: the real registration, headless, against the simulated printer.
#include <QCloseEvent>
#include <QProgressBar>
#include <QWindow>
#include <optional>

#include "printer_sim/printer_sim.h"
#include "settings_folder.h"
#include "support/environment.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

// The text a row shows once its entry is stored on every chosen printer; with two printers and one
// holding it, the row shows "✅ 1/2" instead.
constexpr const char* stored = ui::ResultLabel::registered_text;

// SetUp does nothing, so each test calls start() itself, after setting up the model or, as the
// profile test does, the environment.
class RealRunTest : public WindowTest {
protected:
    // Optional so start() can build the simulator with the test's model.
    std::optional<printer_sim::Simulator> printer;

    void SetUp() override {}

    // The window as the program builds it, but for the printer list and the message boxes, with
    // a browser that shows nothing: there is no display to show one on.
    void start(const printer_sim::Model& model = {}) {
        printer.emplace(model);
        // Set before open_window, as the window is built from the seams recording_seams returns.
        printers = {printer->address()};
        ui::AppSeams seams = recording_seams();
        seams.engine = nullptr;  // the real registration
        open_window(std::move(seams));
        // The assert after the click only passes if the checkbox was checked before it, so the
        // browser runs headless.
        click(app->headful_var());
        ASSERT_FALSE(app->headful_var()->isChecked());
    }

    // Names in the order the simulator stored them.
    std::vector<std::string> stored_names() const {
        std::vector<std::string> names;
        for (const auto& entry : printer->state().entries) names.push_back(entry.name);
        return names;
    }

    // Matches a whole log message, not part of one.
    bool logged(const std::string& message) const {
        const auto messages = log_messages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
};

// Each printer's stored names must be a prefix of this list.
const std::vector<std::string> names_in_order{"사용자1", "사용자2", "사용자3", "사용자4"};
const std::vector<std::pair<const char*, const char*>> four{{"사용자1", "user1@example.com"},
                                                            {"사용자2", "user2@example.com"},
                                                            {"사용자3", "user3@example.com"},
                                                            {"사용자4", "user4@example.com"}};

const std::vector<std::pair<const char*, const char*>> six{
    {"사용자1", "user1@example.com"}, {"사용자2", "user2@example.com"}, {"사용자3", "user3@example.com"},
    {"사용자4", "user4@example.com"}, {"사용자5", "user5@example.com"}, {"사용자6", "user6@example.com"}};

const std::vector<std::pair<const char*, const char*>> five{{"사용자1", "user1@example.com"},
                                                            {"사용자2", "user2@example.com"},
                                                            {"사용자3", "user3@example.com"},
                                                            {"사용자4", "user4@example.com"},
                                                            {"사용자5", "user5@example.com"}};

TEST_F(RealRunTest, RegistersTheRowsAndReportsSuccess) {
    // Assertions read the run's results right after click, so the click returns once the run has
    // ended.
    start();
    fill_rows({{"홍길동", "hong@example.com"}, {"김영희", "younghee.kim@example.co.kr"}});

    click(names::run_button);

    // auto makes this a value, so later simulator changes do not alter it.
    const auto state = printer->state();
    ASSERT_EQ(state.entries.size(), 2u);
    EXPECT_EQ(state.entries[0].name, "홍길동");
    EXPECT_EQ(state.entries[1].email, "younghee.kim@example.co.kr");
    EXPECT_EQ(state.logouts, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              (Box{"info", "완료",
                   "등록 완료!\n프린터: " + printer->address() + "\n인원: 2명\n로그아웃까지 완료"}));
    EXPECT_TRUE(logged("✅ 전체 완료 (로그아웃 포함)"));
    EXPECT_TRUE(logged("등록 시작: 이름='김영희', 이메일='younghee.kim@example.co.kr'"));
    EXPECT_EQ(results(), (std::vector<std::string>{stored, stored}));
    EXPECT_EQ(progress_bar()->text(), q("2/2명"));
}

TEST_F(RealRunTest, AFailureAtTheThirdOfFiveMarksTheRowsAndARerunSkipsTheStoredOnes) {
    printer_sim::Model model;
    // 2 * 4 = 8 posts cover the first two entries, so post 11 is the third entry's third post.
    model.fail_on_submission = 2 * 4 + 3;  // four posts an entry: the third entry's e-mail page
    start(model);
    fill_rows(five);

    click(names::run_button);

    EXPECT_EQ(stored_names(), (std::vector<std::string>{"사용자1", "사용자2"}));
    // Without keep going, the run ends at the first failure: rows 4 and 5 are not tried and show
    // nothing.
    EXPECT_EQ(results(), (std::vector<std::string>{stored, stored, ui::ResultLabel::failed_text, "", ""}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "error");
    EXPECT_EQ(shown_tool_tip(*app->rows()[2].result_label), boxes[0].text);
    // In Korean, in the printer's own words, as the box says it: its error page, read at once.
    EXPECT_EQ(boxes[0].title, "오류");
    EXPECT_EQ(boxes[0].text, "복합기 메시지: 오류 요청을 처리할 수 없습니다. 처음부터 다시 시도하십시오.");
    EXPECT_EQ(progress_bar()->text(), q("2/5명"));

    boxes.clear();
    // The rerun's question about stored rows is answered with this button.
    answers = {"건너뛰기"};
    click(names::run_button);

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "이미 등록된 2명이 있습니다.\n이미 등록된 항목은 건너뛸까요?");
    const auto state = printer->state();
    EXPECT_EQ(stored_names(),
              (std::vector<std::string>{"사용자1", "사용자2", "사용자3", "사용자4", "사용자5"}));
    // No duplicates: the rerun sent only rows 3 to 5. Logins are one per run; logouts total 1
    // after both runs, so the failed first run adds none.
    EXPECT_EQ(state.duplicates, 0);
    EXPECT_EQ(state.logins, 2);
    EXPECT_EQ(state.logouts, 1);
    EXPECT_EQ(results(), (std::vector<std::string>{stored, stored, stored, stored, stored}));
    // The rerun's progress counts only the three rows it sent.
    EXPECT_EQ(progress_bar()->text(), q("3/3명"));
    EXPECT_EQ(
        boxes,
        (std::vector<Box>{{"info", "완료",
                           "등록 완료!\n프린터: " + printer->address() + "\n인원: 3명\n로그아웃까지 완료"}}));
}

// The user's whole profile after a run and a check, the browser's folders and the window's
// settings included, holds no trace of the password.
TEST_F(RealRunTest, NothingInTheUsersProfileHoldsThePassword) {
    // Mixes ASCII and Hangul, so a search of the files finds it in either part.
    const std::string password = "S3cr3t-Pw!비밀번호";
    const SettingsFolder profile;
    const std::string home = test_support::utf8(profile.path());
    // Points HOME and the XDG folders into the profile folder, so settings and browser data
    // written during the run land where files_holding searches.
    const test_support::ScopedEnv home_env("HOME", home), config("XDG_CONFIG_HOME", home + "/.config"),
        cache("XDG_CACHE_HOME", home + "/.cache"), data("XDG_DATA_HOME", home + "/.local/share");
    const test_support::PrivateTempFolder temp;
    printer_sim::Model model;
    model.admin_pw = password;
    // Keeps the settings file, whose existence is asserted below, for the search.
    keep_settings = true;
    start(model);
    type_into(app->admin_pw_var(), password.c_str());
    fill_rows({{"홍길동", "hong@example.com"}});

    click(names::run_button);
    click(names::check_button);
    // Destroying the window makes anything written at shutdown part of what is searched.
    ASSERT_TRUE(app->close());
    app.reset();

    // One box from the run and one from the check.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "완료");
    EXPECT_EQ(boxes[1].kind, "info") << boxes[1].text;
    ASSERT_TRUE(std::filesystem::exists(profile.file()));
    EXPECT_EQ(files_holding(profile.path(), password), std::vector<std::filesystem::path>{});
    EXPECT_EQ(files_holding(temp.path(), password), std::vector<std::filesystem::path>{});
}

// ---- past a failed entry, and several printers ------------------------------------------------

TEST_F(RealRunTest, KeepGoingPastAnEntryThatFailsBeforeItsConfirmationAndOneThatFailsAfter) {
    printer_sim::Model model;
    // 8 posts for the first two entries, so post 9 is the third entry's first post: it fails
    // before anything is stored.
    model.fail_on_submission = 2 * 4 + 1;  // the third entry's first post
    // Entries 1, 2 and 4 are stored; entry 5 is the fourth stored and then fails, so its row shows
    // unknown while its name is among the stored.
    model.fail_after_store = 4;            // the fifth entry (the fourth stored) is stored, then fails
    start(model);
    fill_rows(six);
    click(keep_going());

    click(names::run_button);

    EXPECT_EQ(stored_names(),
              (std::vector<std::string>{"사용자1", "사용자2", "사용자4", "사용자5", "사용자6"}));
    EXPECT_EQ(results(), (std::vector<std::string>{stored, stored, ui::ResultLabel::failed_text, stored,
                                                   ui::ResultLabel::unknown_text, stored}));
    const auto state = printer->state();
    // One login, plus a new login after each of the two failures to get back to the address book.
    EXPECT_EQ(state.logins, 3);
    EXPECT_FALSE(state.logged_in);
    EXPECT_TRUE(logged("주의: 주소록으로 돌아가기 위해 다시 로그인합니다"));
    EXPECT_TRUE(shown_tool_tip(*app->rows()[4].result_label).ends_with(ui::ResultLabel::unknown_hint));
    // Rows 3 and 5 count as failed, so 4 of 6 are counted although 5 names were stored.
    EXPECT_EQ(
        boxes,
        (std::vector<Box>{{"warning", "일부 실패", "등록: 4/6명\n실패: 2명 (3, 5행)\n로그아웃까지 완료"}}));
    EXPECT_EQ(progress_bar()->text(), q("4/6명"));
}

// The printer says after the second "확인" that its book is full: the rest is not tried, at once,
// and the rows and the box say why, as the console program's summary does.
TEST_F(RealRunTest, AFullBookEndsTheRunAtOnceAndTheRowsAndTheBoxSayWhy) {
    printer_sim::Model model;
    // Room for one entry: the second is refused at its "확인", and rows 3 and 4 are not tried.
    model.address_book_capacity = 1;
    start(model);
    fill_rows(four);
    click(keep_going());

    click(names::run_button);

    EXPECT_EQ(stored_names(), (std::vector<std::string>{"사용자1"}));
    EXPECT_EQ(results(),
              (std::vector<std::string>{stored, ui::ResultLabel::failed_text, ui::ResultLabel::untried_text,
                                        ui::ResultLabel::untried_text}));
    // The full book ends the run with no new login.
    EXPECT_EQ(printer->state().logins, 1);
    const std::string words =
        "복합기 메시지: 주소록이 가득 찼습니다. 등록된 사용자를 삭제한 뒤 다시 시도하십시오. (최대 1건)";
    EXPECT_EQ(shown_tool_tip(*app->rows()[3].result_label), "주소록이 가득 차 시도 안 함: " + words);
    EXPECT_TRUE(logged(
        "⚠️ 주소록이 가득 찼습니다: 이 프린터의 남은 항목 2개는 건너뜁니다"));
    EXPECT_EQ(boxes, (std::vector<Box>{{"warning", "일부 실패",
                                        "등록: 1/4명\n실패: 1명 (2행)\n주소록이 가득 차 남은 2명은 시도하지 "
                                        "않았습니다: " +
                                            words + "\n로그아웃까지 완료"}}));
}

class TwoPrintersTest : public RealRunTest {
protected:
    std::optional<printer_sim::Simulator> second;

    // first_address lets a test put a printer address with nothing listening first in the list.
    void start_two(const std::string& first_address = {}) {
        start();
        second.emplace();
        const std::string first = first_address.empty() ? printer->address() : first_address;
        // What the choose-printers seam will return, chosen by clicking the button.
        printer_choice = std::vector<std::string>{first, second->address()};
        click(names::choose_printers_button);
        ASSERT_EQ(app->chosen_printers().size(), 2);
    }

    // Reads any simulator's stored names, as both printers are checked alike.
    static std::vector<std::string> names_in(const printer_sim::Simulator& sim) {
        std::vector<std::string> names;
        for (const auto& entry : sim.state().entries) names.push_back(entry.name);
        return names;
    }
};

TEST_F(TwoPrintersTest, EachGetsTheListAndARerunAfterAStopSendsWhatIsMissingOnce) {
    start_two();
    fill_rows(four);
    // The two printers run at once: once four entries are stored between them, the user presses "중지".
    QObject::connect(progress_bar(), &QProgressBar::valueChanged, app.get(), [this](int value) {
        // The click is posted, so it is handled when the running registration next processes
        // events.
        if (value == 4) post_click(button(names::stop_button));
    });

    click(names::run_button);

    // Each printer ends after its current entry, logged out, with the first entries of the list;
    // each row says on how many printers it is.
    const std::vector<std::string> on_first = names_in(*printer), on_second = names_in(*second);
    // Fewer than 8 stored in total: the stop came before both printers had all four.
    EXPECT_LT(on_first.size() + on_second.size(), 8u);
    for (const std::vector<std::string>* on : {&on_first, &on_second})
        EXPECT_TRUE(std::equal(on->begin(), on->end(), names_in_order.begin()));
    for (const printer_sim::Simulator* sim : {&*printer, &*second}) EXPECT_FALSE(sim->state().logged_in);
    std::vector<std::string> expected_results;
    for (std::size_t row = 0; row < 4; ++row) {
        // Counts the printers holding this row, e.g. with 3 on the first and 2 on the second, row
        // 2 (index) is on one: "✅ 1/2".
        const std::size_t on = (row < on_first.size()) + (row < on_second.size());
        expected_results.push_back(on == 2 ? stored : on == 1 ? "✅ 1/2" : "");
    }
    EXPECT_EQ(results(), expected_results);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "중지");
    EXPECT_TRUE(logged("[" + second->address() + "] ===== 프린터 2/2: " + second->address() + " ====="));

    // Otherwise the rerun's progress reaching 4 would post another stop.
    QObject::disconnect(progress_bar(), nullptr, app.get(), nullptr);
    boxes.clear();
    answers = {"건너뛰기"};
    click(names::run_button);

    for (const printer_sim::Simulator* sim : {&*printer, &*second}) {
        EXPECT_EQ(names_in(*sim), (std::vector<std::string>{"사용자1", "사용자2", "사용자3", "사용자4"}));
        EXPECT_EQ(sim->state().duplicates, 0);
        EXPECT_FALSE(sim->state().logged_in);
    }
    // The second run logs in again only where something was missing.
    EXPECT_EQ(printer->state().logins, on_first.size() < 4 ? 2 : 1);
    EXPECT_EQ(second->state().logins, on_second.size() < 4 ? 2 : 1);
    EXPECT_EQ(results(), (std::vector<std::string>{stored, stored, stored, stored}));
    EXPECT_EQ(boxes, (std::vector<Box>{{"info", "완료",
                                        printer->address() + ": 4/4명 등록\n" + second->address() +
                                            ": 4/4명 등록\n로그아웃까지 완료"}}));
}

TEST_F(TwoPrintersTest, OneThatIsDownFailsAndTheOtherStillGetsTheList) {
    std::string down;
    {
        // Destroyed at the end of the block, so its address has nothing listening when the run
        // connects.
        const printer_sim::Simulator gone;
        down = gone.address();
    }
    start_two(down);
    fill_rows(four);

    click(names::run_button);

    EXPECT_EQ(names_in(*second), (std::vector<std::string>{"사용자1", "사용자2", "사용자3", "사용자4"}));
    // Every row is stored on one of the two printers.
    EXPECT_EQ(results(), (std::vector<std::string>{"✅ 1/2", "✅ 1/2", "✅ 1/2", "✅ 1/2"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "warning");
    EXPECT_EQ(boxes[0].title, "일부 실패");
    // The failure's own text spans two lines: what happened, and what to check.
    const std::string& text = boxes[0].text;
    // The down printer's text comes first, as it comes first in the chosen list.
    EXPECT_TRUE(text.starts_with(down + ": 실패 — 프린터에 연결하지 못했습니다: " + down + "\n")) << text;
    EXPECT_TRUE(text.ends_with("\n" + second->address() + ": 4/4명 등록\n로그아웃까지 완료")) << text;
}

// This Request is local to this file; PrintTo lets googletest print the parameter by name.
enum class Request { stop_button, close_window };
void PrintTo(Request r, std::ostream* out) {
    *out << (r == Request::stop_button ? "stop_button" : "close_window");
}

class RealStopTest : public RealRunTest, public testing::WithParamInterface<Request> {};

TEST_P(RealStopTest, AStopAfterTheSecondOfFiveLogsOutAndLeavesTheRest) {
    start();
    fill_rows(five);
    // Once the second entry is stored, the user asks, as input the run's idle processing delivers.
    QObject::connect(progress_bar(), &QProgressBar::valueChanged, app.get(), [this](int value) {
        // Progress 2 means the second entry is stored.
        if (value != 2) return;
        if (GetParam() == Request::stop_button) {
            post_click(button(names::stop_button));
        } else {
            // A close event posted to the window's handle, not a window manager's request; the
            // posted event is heap-allocated because Qt's queue takes ownership of it.
            QCoreApplication::postEvent(app->windowHandle(), new QCloseEvent);
        }
    });

    click(names::run_button);

    const auto state = printer->state();
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"사용자1", "사용자2"}));
    EXPECT_EQ(state.logouts, 1);
    EXPECT_FALSE(state.logged_in);
    // Rows 3 to 5 were never tried, so their results stay empty.
    EXPECT_EQ(results(), (std::vector<std::string>{stored, stored, "", "", ""}));
    EXPECT_TRUE(logged("⏹ 중지 요청: 2/5명 등록 후 중지"));
    EXPECT_TRUE(logged("✅ 로그아웃 완료"));
    EXPECT_TRUE(logged("⏹ 중지됨: 2/5명 등록 (로그아웃 포함)"));
    // A stop leaves the window open with a box; a close request hides it and shows no box.
    if (GetParam() == Request::stop_button) {
        EXPECT_TRUE(logged("⏹ 중지 요청됨: 현재 항목을 마친 뒤 중지합니다"));
        EXPECT_EQ(boxes,
                  (std::vector<Box>{{"info", "중지", "중지되었습니다.\n등록: 2/5명\n로그아웃까지 완료"}}));
        EXPECT_TRUE(app->isVisible());
    } else {
        EXPECT_TRUE(logged("⏹ 창 닫기 요청: 현재 항목을 마친 뒤 중지하고 닫습니다"));
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(app->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, RealStopTest, testing::Values(Request::stop_button, Request::close_window),
                         [](const testing::TestParamInfo<Request>& info) {
                             return std::string(info.param == Request::stop_button ? "stop_button"
                                                                                   : "close_window");
                         });

}  // namespace
}  // namespace ui_test

// Real runs from the window: the real registration, headless, against the simulated printer.
#include <QCloseEvent>
#include <QProgressBar>
#include <QWindow>
#include <optional>

#include "printer_sim/printer_sim.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

constexpr const char* run_text = "실행(등록 시작)";
constexpr const char* stored = "✅ 등록됨";

class RealRunTest : public WindowTest {
protected:
    std::optional<printer_sim::Simulator> printer;

    void SetUp() override {}

    // The window as the program builds it, but for the printer list and the message boxes, with
    // a browser that shows nothing: there is no display to show one on.
    void start(const printer_sim::Model& model = {}) {
        printer.emplace(model);
        printers = {printer->address()};
        ui::AppSeams seams = recording_seams();
        seams.run_registration = nullptr;  // the real registration
        open_window(std::move(seams));
        click(app->headful_var);
        ASSERT_FALSE(app->headful_var->isChecked());
    }

    std::vector<std::string> stored_names() const {
        std::vector<std::string> names;
        for (const auto& entry : printer->state().entries) names.push_back(entry.name);
        return names;
    }

    bool logged(const std::string& message) const {
        const auto messages = log_messages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
};

const std::vector<std::pair<const char*, const char*>> five{{"사용자1", "user1@example.com"},
                                                            {"사용자2", "user2@example.com"},
                                                            {"사용자3", "user3@example.com"},
                                                            {"사용자4", "user4@example.com"},
                                                            {"사용자5", "user5@example.com"}};

TEST_F(RealRunTest, RegistersTheRowsAndReportsSuccess) {
    start();
    fill_rows({{"홍길동", "hong@example.com"}, {"김영희", "younghee.kim@example.co.kr"}});

    click(run_text);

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
    EXPECT_EQ(app->progress_bar->text(), q("2/2"));
}

TEST_F(RealRunTest, AFailureAtTheThirdOfFiveMarksTheRowsAndARerunSkipsTheStoredOnes) {
    printer_sim::Model model;
    model.fail_on_submission = 2 * 4 + 3;  // four posts an entry: the third entry's e-mail page
    start(model);
    fill_rows(five);

    click(run_text);

    EXPECT_EQ(stored_names(), (std::vector<std::string>{"사용자1", "사용자2"}));
    EXPECT_EQ(results(), (std::vector<std::string>{stored, stored, "❌ 실패", "", ""}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "error");
    EXPECT_EQ(app->rows[2].result_label->toolTip().toStdString(), boxes[0].text);
    EXPECT_EQ(app->progress_bar->text(), q("2/5"));

    boxes.clear();
    answers = {"건너뛰기"};
    click(run_text);

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "이미 등록된 2명이 있습니다.\n이미 등록된 항목은 건너뛸까요?");
    const auto state = printer->state();
    EXPECT_EQ(stored_names(),
              (std::vector<std::string>{"사용자1", "사용자2", "사용자3", "사용자4", "사용자5"}));
    EXPECT_EQ(state.duplicates, 0);
    EXPECT_EQ(state.logins, 2);
    EXPECT_EQ(state.logouts, 1);
    EXPECT_EQ(results(), (std::vector<std::string>{stored, stored, stored, stored, stored}));
    EXPECT_EQ(app->progress_bar->text(), q("3/3"));
    EXPECT_EQ(
        boxes,
        (std::vector<Box>{{"info", "완료",
                           "등록 완료!\n프린터: " + printer->address() + "\n인원: 3명\n로그아웃까지 완료"}}));
}

enum class Request { stop_button, close_window };
void PrintTo(Request r, std::ostream* out) {
    *out << (r == Request::stop_button ? "stop_button" : "close_window");
}

class RealStopTest : public RealRunTest, public testing::WithParamInterface<Request> {};

TEST_P(RealStopTest, AStopAfterTheSecondOfFiveLogsOutAndLeavesTheRest) {
    start();
    fill_rows(five);
    // Once the second entry is stored, the user asks, as input the run's idle processing delivers.
    QObject::connect(app->progress_bar, &QProgressBar::valueChanged, app.get(), [this](int value) {
        if (value != 2) return;
        if (GetParam() == Request::stop_button) {
            post_click(button("중지"));
        } else {
            QCoreApplication::postEvent(app->windowHandle(), new QCloseEvent);
        }
    });

    click(run_text);

    const auto state = printer->state();
    EXPECT_EQ(stored_names(), (std::vector<std::string>{"사용자1", "사용자2"}));
    EXPECT_EQ(state.logouts, 1);
    EXPECT_FALSE(state.logged_in);
    EXPECT_EQ(results(), (std::vector<std::string>{stored, stored, "", "", ""}));
    EXPECT_TRUE(logged("⏹ 중지 요청: 2/5명 등록 후 중지"));
    EXPECT_TRUE(logged("✅ 로그아웃 완료"));
    EXPECT_TRUE(logged("⏹ 중지됨: 2/5명 등록 (로그아웃 포함)"));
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

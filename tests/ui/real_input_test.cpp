// What a person does during a run, delivered by the window system itself: mouse clicks (xdotool,
// through the X server's input path) and the close request a window manager sends
// (WM_DELETE_WINDOW), on an X server of the test's own, during a real run against the simulated
// printer. Events posted into Qt's queue would skip the path that real input takes.
#include "real_input.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/temp_dir.h"
#include "support/log_message.h"
#include "support/named_case.h"
#include "ui/console_pane.h"
#include "ui/result_label.h"
#include "ui/text_entry.h"

namespace {

using ui_test::Person;
using ui_test::Request;
using ui_test::WindowOnASlowPrinter;

struct InputCase : test_support::NamedCase {
    Request request;
    const char* logged;  // what the window logs when it hears the request; nothing for none
};

const InputCase input_cases[] = {
    {{"click_on_stop"},
     Request::stop_click,
     "⏹ 중지 요청됨: 현재 항목을 마친 뒤 중지합니다"},
    {{"close_request"},
     Request::close_request,
     "⏹ 창 닫기 요청: 현재 항목을 마친 뒤 중지하고 닫습니다"},
    // Ctrl+C in the terminal the window was started from: the terminal sends SIGINT.
    {{"ctrl_c_in_its_terminal"},
     Request::ctrl_c,
     "⏹ 창 닫기 요청: 현재 항목을 마친 뒤 중지하고 닫습니다"},
    // Clicks on the disabled controls: neither now nor once the run has ended may they start a
    // second run or add a row.
    {{"clicks_on_run_and_add"}, Request::clicks_on_run_and_add, nullptr},
};

// Whether a window has had a mouse move from the window system since this began.
class MouseMoves : public QObject {
public:
    explicit MouseMoves(QWindow* window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~MouseMoves() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (target == window_ && event->type() == QEvent::MouseMove) seen_ = true;
        return false;
    }

private:
    QWindow* window_;
    bool seen_ = false;
};

class RealInputDuringARun : public testing::TestWithParam<InputCase> {
protected:
    WindowOnASlowPrinter window;
    Person person;

    void SetUp() override { ASSERT_TRUE(window.shown()); }
};

// The request is made once the printer has been asked for the second entry's first page. A stop
// is heard before the printer is asked for the next entry's: the entry under way is finished,
// none after it is begun, and the printer is logged out of. Clicks on disabled controls do
// nothing, then or later.
TEST_P(RealInputDuringARun, IsHeardBeforeTheNextEntryOrDoesNothing) {
    const InputCase& c = GetParam();
    const ui_test::Targets targets = window.targets();
    std::atomic<std::size_t> begun_when_made{0};
    person.act_when([this] { return window.entries_begun() >= 2; },
                    [&, request = c.request] {
                        const bool made = ui_test::make(request, targets);
                        begun_when_made = window.entries_begun();
                        return made;
                    });
    const std::vector<std::pair<std::string, std::string>> rows_before = window.row_texts();
    bool heard = false;
    if (c.logged) window.on_log_message(c.logged, [&] { heard = true; });
    std::size_t runs = 0;
    QObject::connect(window.app->log_text(), &QPlainTextEdit::textChanged, window.app.get(), [&] {
        const std::string last = window.app->log_text()->document()->lastBlock().text().toStdString();
        runs += test_support::log_message(last) == "========== 실행 시작 ==========";
    });

    // The run starts from a real click too, so that it runs where a person's click puts it: inside
    // the window system's delivery of that click. It runs inside the wait, on this thread, as it
    // does inside the program's event loop.
    QPushButton* run_button = window.button("실행(등록 시작)");
    ASSERT_TRUE(ui_test::real_click(WindowOnASlowPrinter::centre_on_screen(run_button)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return person.acted() && run_button->isEnabled(); }, 120000))
        << "the run did not reach its second entry and end";
    ASSERT_TRUE(person.done()) << "the request could not be made";
    // Input the window system still holds would come with its next event for the window: the
    // mouse moved over it, which the window has once it has had everything before it.
    if (window.app->isVisible()) {
        const MouseMoves moves(window.app->windowHandle());
        ASSERT_TRUE(ui_test::real_move(WindowOnASlowPrinter::centre_on_screen(window.app->log_text())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return moves.seen(); }, 10000)) << "the window never had the move";
    }

    const std::vector<std::string> names = WindowOnASlowPrinter::row_names(WindowOnASlowPrinter::rows);
    EXPECT_EQ(runs, 1u);
    EXPECT_EQ(window.printer.state().logins, 1);
    EXPECT_EQ(window.printer.state().logouts, 1);
    EXPECT_EQ(window.row_texts(), rows_before);
    EXPECT_FALSE(window.ended_at_once);
    if (!c.logged) {
        EXPECT_EQ(window.stored_names(), names);
        EXPECT_EQ(window.boxes, (std::vector<std::pair<std::string, std::string>>{{"info", "완료"}}));
        return;
    }
    ASSERT_TRUE(heard) << "the window never heard the request";
    ASSERT_LT(begun_when_made, names.size()) << "the request was made after the last entry had begun";
    EXPECT_EQ(window.entries_begun(), begun_when_made) << "an entry was begun after the request";
    EXPECT_EQ(window.stored_names(),
              std::vector<std::string>(names.begin(), names.begin() + begun_when_made));
    if (c.request == Request::stop_click) {
        EXPECT_TRUE(window.app->isVisible());
    } else {
        EXPECT_FALSE(window.app->isVisible());
        EXPECT_TRUE(window.boxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, RealInputDuringARun, testing::ValuesIn(input_cases),
                         test_support::case_name);

// A run on three printers at once, and a person's stop or close request through the window system:
// every printer ends its current entry, logged out; and the window answers an accessibility
// client (a screen reader asking for a row's result) while the run goes on.
class RealInputDuringAParallelRun : public testing::TestWithParam<InputCase> {};

TEST_P(RealInputDuringAParallelRun, EndsEveryPrintersEntryLoggedOut) {
    const InputCase& c = GetParam();
    WindowOnASlowPrinter window(2);
    ASSERT_TRUE(window.shown());
    window.choose_every_printer();
    std::vector<const printer_sim::Simulator*> printers{&window.printer};
    for (const auto& other : window.more_printers) printers.push_back(other.get());
    const ui_test::Targets targets = window.targets();
    QPushButton* run_button = window.button("실행(등록 시작)");
    QWidget* first_result = window.app->rows().front().result_label;
    std::string heard_by_a_reader;
    bool running_then = false;
    ui_test::Person person;
    person.act_when(
        [&] {
            return std::all_of(printers.begin(), printers.end(), [](const printer_sim::Simulator* p) {
                return WindowOnASlowPrinter::entries_begun_on(*p) >= 2;
            });
        },
        [&] {
            // As a screen reader asks: answered by the window's thread, busy or not.
            QMetaObject::invokeMethod(
                first_result,
                [&] {
                    running_then = !run_button->isEnabled();
                    if (QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(first_result))
                        heard_by_a_reader = spoken->text(QAccessible::Description).toStdString();
                },
                Qt::BlockingQueuedConnection);
            return ui_test::make(c.request, targets);
        });

    ASSERT_TRUE(ui_test::real_click(WindowOnASlowPrinter::centre_on_screen(run_button)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return person.acted() && (run_button->isEnabled() || !window.app->isVisible()); }, 180000))
        << "the run did not reach every printer's second entry and end";
    ASSERT_TRUE(person.done()) << "the request could not be made";

    EXPECT_TRUE(running_then);
    EXPECT_EQ(heard_by_a_reader, ui::ResultLabel::registered_text);  // the first row, stored on all three
    for (const printer_sim::Simulator* printer : printers) {
        const printer_sim::State state = printer->state();
        EXPECT_EQ(state.logins, 1);
        EXPECT_EQ(state.logouts, 1);
        EXPECT_FALSE(state.logged_in);
        EXPECT_LT(state.entries.size(), WindowOnASlowPrinter::rows);
        EXPECT_LE(state.entries.size(), WindowOnASlowPrinter::entries_begun_on(*printer));
    }
    EXPECT_EQ(window.app->isVisible(), c.request == Request::stop_click);
}

INSTANTIATE_TEST_SUITE_P(Requests, RealInputDuringAParallelRun,
                         testing::Values(InputCase{{"click_on_stop"}, Request::stop_click, nullptr},
                                         InputCase{{"close_request"}, Request::close_request, nullptr}),
                         test_support::case_name);

// "연결 확인" and "진단 정보 저장…" as a person's clicks arrive: a check with a password the printer
// refuses sends nothing and fails as a run would, and what the browser showed is saved.
TEST(RealInputOnTheButtons, ACheckThatFailsAndItsDiagnosticSaved) {
    WindowOnASlowPrinter window;
    ASSERT_TRUE(window.shown());
    window.app->admin_pw_var()->setText(QStringLiteral("틀린-비밀번호"));
    const platform::TempDir folder("real-check-");
    window.diagnostic_file = (folder.path() / "진단.html").string();

    ASSERT_TRUE(ui_test::real_click(WindowOnASlowPrinter::centre_on_screen(window.button("연결 확인"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.boxes.empty(); }, 60000)) << "the check did not end";
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].first, "warning");
    EXPECT_TRUE(window.boxes[0].second.starts_with("연결 확인: ❌ " + window.printer.address() +
                                                   ": 실패 — 로그인하지 못했습니다"))
        << window.boxes[0].second;
    EXPECT_TRUE(window.printer.state().entries.empty());
    for (const ui::RecipientRow& row : window.app->rows()) EXPECT_FALSE(row.result_label->attempted());

    QPushButton* save = window.button("진단 정보 저장…");
    ASSERT_TRUE(save->isEnabled());
    ASSERT_TRUE(ui_test::real_click(WindowOnASlowPrinter::centre_on_screen(save)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(window.diagnostic_file); }, 10000));
    std::ifstream file(window.diagnostic_file, std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("로그인하지 못했습니다"), std::string::npos);
    EXPECT_EQ(html.find("틀린-비밀번호"), std::string::npos);
}

}  // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // CTest's listing needs no display
    ui_test::OwnXServer x_server;
    if (!x_server.ready()) {
        fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

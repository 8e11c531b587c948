// What a person does during a run, delivered by the window system itself: a mouse click on "중지"
// (xdotool, through the X server's input path) and the close request a window manager sends
// (WM_DELETE_WINDOW), on an X server of the test's own, during a real run against the simulated
// printer. Events posted into Qt's queue would skip the path that real input takes.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/run_captured.h"
#include "printer_sim/printer_sim.h"
#include "support/log_message.h"
#include "support/named_case.h"
#include "ui/app.h"
#include "ui/console_interrupts.h"
#include "ui/console_pane.h"
#include "ui/text_entry.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// An X server for this test program alone (no window manager), its display in DISPLAY while it lives.
class OwnXServer {
public:
    OwnXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display number it took once it accepts clients.
        std::string number;
        pollfd readable{fds[0], POLLIN, 0};
        char c;
        while (poll(&readable, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
        ready_ = !number.empty();
    }
    ~OwnXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// A window manager's close request (the title bar's ✕), sent to `window` over a connection of
// its own, as a window manager sends it.
bool send_close_request(unsigned long window) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return false;
    }
    const auto atom = [x](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            x, xcb_intern_atom(x, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return a;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t cookie = xcb_send_event_checked(x, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                                            reinterpret_cast<const char*>(&message));
    xcb_generic_error_t* error = xcb_request_check(x, cookie);
    const bool sent = error == nullptr;
    free(error);
    xcb_disconnect(x);
    return sent;
}

// A left click at a point of the screen, through the X server's input path. Returns once the
// server has it.
bool real_click(QPoint at) {
    const auto run = platform::run_captured(
        "xdotool", {"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
    return run && run->exit_status == 0;
}

enum class Request { stop_click, close_request, ctrl_c };

struct InputCase : test_support::NamedCase {
    Request request;
    const char* logged;  // what the window logs when it hears the request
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
};

bool make(Request request, QPoint stop_at, unsigned long window) {
    switch (request) {
        case Request::stop_click:
            return real_click(stop_at);
        case Request::close_request:
            return send_close_request(window);
        case Request::ctrl_c:
            return kill(getpid(), SIGINT) == 0;
    }
    return false;
}

// Someone outside the program who makes one request, on a thread of their own.
class Person {
public:
    Person() = default;
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;
    ~Person() {
        if (thread_.joinable()) thread_.join();
    }

    void act(std::function<bool()> request) {
        thread_ = std::thread([this, request = std::move(request)] {
            const bool made = request();
            std::lock_guard lock(mutex_);
            if (made) done_at_ = Clock::now();
        });
    }
    bool acted() const { return thread_.joinable(); }
    // When the request had been made (the window system has it); nothing if it could not be.
    std::optional<Clock::time_point> done() {
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(mutex_);
        return done_at_;
    }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::optional<Clock::time_point> done_at_;
};

class RealInputDuringARun : public testing::TestWithParam<InputCase> {
protected:
    // Long enough per request that an entry takes seconds, as on an old printer.
    static printer_sim::Model slow_printer() {
        printer_sim::Model model;
        model.latency_ms = 150;
        return model;
    }

    printer_sim::Simulator printer{slow_printer()};
    std::vector<std::pair<std::string, std::string>> boxes;
    std::unique_ptr<ui::App> app;
    std::atomic<bool> ended_at_once{false};
    std::optional<Clock::time_point> heard_at;  // when the window logged the request
    std::size_t stored_when_heard = 0;
    Person person;
    std::unique_ptr<platform::InterruptRequests> interrupts;  // as the program's main has them

    void SetUp() override {
        ui::AppSeams seams;
        seams.discover_printers = [this] { return std::vector<std::string>{printer.address()}; };
        seams.show_info = [this](const std::string& title, const std::string&) {
            boxes.emplace_back("info", title);
        };
        seams.show_error = [this](const std::string& title, const std::string& text) {
            boxes.emplace_back("error", title + ": " + text);
        };
        app = std::make_unique<ui::App>(std::move(seams));
        interrupts = ui::close_on_interrupt(*app, [this] { ended_at_once = true; });
        app->move(0, 0);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        app->headful_var->setChecked(false);  // nothing to show a browser on
        while (app->rows.size() < 5) app->add_row();
        for (std::size_t i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i + 1);
            app->rows[i].name_var->setText(QString::fromStdString("사용자" + n));
            app->rows[i].email_var->setText(QString::fromStdString("user" + n + "@example.com"));
        }
    }

    QPushButton* button(const char* text) const {
        for (QPushButton* b : app->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text)) return b;
        return nullptr;
    }

    static QPoint centre_on_screen(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    std::vector<std::string> stored_names() const {
        std::vector<std::string> names;
        for (const auto& entry : printer.state().entries) names.push_back(entry.name);
        return names;
    }
};

TEST_P(RealInputDuringARun, IsHeardAtOnceAndTheRunStopsBeforeTheNextEntry) {
    const InputCase& c = GetParam();
    // Made from outside the program, as a person would, once the first entry is stored.
    const unsigned long window = app->winId();
    const QPoint stop_at = centre_on_screen(button("중지"));
    QObject::connect(
        app->progress_bar, &QProgressBar::valueChanged, app.get(), [&, window, stop_at](int value) {
            if (value == 1 && !person.acted())
                person.act([request = c.request, stop_at, window] { return make(request, stop_at, window); });
        });
    QObject::connect(app->log_text, &QPlainTextEdit::textChanged, app.get(),
                     [this, logged = std::string(c.logged)] {
                         const std::string last = app->log_text->document()->lastBlock().text().toStdString();
                         if (heard_at || test_support::log_message(last) != logged) return;
                         heard_at = Clock::now();
                         stored_when_heard = printer.state().entries.size();
                     });

    // The run starts from a real click too, so that it runs where a person's click puts it: inside
    // the window system's delivery of that click. It runs inside the wait, on this thread, as it
    // does inside the program's event loop.
    QPushButton* run_button = button("실행(등록 시작)");
    ASSERT_TRUE(real_click(centre_on_screen(run_button)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return person.acted() && run_button->isEnabled(); }, 120000))
        << "the run did not reach its first stored entry and end";

    const std::optional<Clock::time_point> made_at = person.done();
    ASSERT_TRUE(made_at) << "the request could not be made";
    ASSERT_TRUE(heard_at) << "the window never heard the request";
    const auto heard_after = std::chrono::duration_cast<milliseconds>(*heard_at - *made_at);
    EXPECT_LE(heard_after.count(), 300) << "heard " << heard_after.count() << " ms after it was made";
    // The entry under way when the request was heard is finished; no other is begun.
    const std::vector<std::string> stored = stored_names();
    EXPECT_LE(stored.size(), stored_when_heard + 1);
    EXPECT_LT(stored.size(), 5u);
    EXPECT_EQ(printer.state().logouts, 1);
    EXPECT_FALSE(ended_at_once);
    if (c.request == Request::stop_click) {
        EXPECT_TRUE(app->isVisible());
    } else {
        EXPECT_FALSE(app->isVisible());
        EXPECT_TRUE(boxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, RealInputDuringARun, testing::ValuesIn(input_cases),
                         test_support::case_name);

}  // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // CTest's listing needs no display
    OwnXServer x_server;
    if (!x_server.ready()) {
        fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

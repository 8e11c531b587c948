// How soon the window hears what a person asks during a real run: a click on "중지" (xdotool,
// through the X server), a window manager's close request, Ctrl+C in its terminal. Each is made
// once the simulated printer (150 ms a request) is asked for the second entry's first page, and
// timed from the moment it was made to the window's log line: the click in the X server's own
// time, from the press the server sent, since xdotool returns only after the window has it; the
// others once the server has the close request or the signal is sent. Runs on an X server of its
// own (Xvfb). Prints per request the median and the worst of RUNS runs.
// Usage: input_bench [RUNS]
#include <xcb/xcb.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "real_input.h"

namespace {

using ui_test::Clock;
using ui_test::Request;

struct Measured {
    Request request;
    const char* name;
    const char* logged;
};

const Measured measured[] = {
    {Request::stop_click, "click on 중지",
     "⏹ 중지 요청됨: 현재 항목을 마친 뒤 중지합니다"},
    {Request::close_request, "close request",
     "⏹ 창 닫기 요청: 현재 항목을 마친 뒤 중지하고 닫습니다"},
    {Request::ctrl_c, "Ctrl+C in its terminal",
     "⏹ 창 닫기 요청: 현재 항목을 마친 뒤 중지하고 닫습니다"},
};

// How many columns a name takes in a terminal, which shows Hangul two columns wide.
int columns(const char* utf8) {
    int width = 0;
    for (const char* c = utf8; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if ((byte & 0xC0) != 0x80) width += byte >= 0xE0 ? 2 : 1;
    }
    return width;
}

// The X server's clock (ms), read from the time stamp of a property change on a window of its own.
class ServerClock {
public:
    ServerClock() : x_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(x_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
        window_ = xcb_generate_id(x_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_flush(x_);
    }
    ~ServerClock() { xcb_disconnect(x_); }
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;

    std::optional<xcb_timestamp_t> now() {
        if (window_ == 0) return std::nullopt;
        xcb_change_property(x_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(x_);
        while (xcb_generic_event_t* event = xcb_wait_for_event(x_)) {
            const bool changed = (event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY;
            const xcb_timestamp_t time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
            free(event);
            if (changed) return time;
        }
        return std::nullopt;
    }

private:
    xcb_connection_t* x_;
    xcb_window_t window_ = 0;
};

// The X server's time of the press a widget got.
class PressTime : public QObject {
public:
    explicit PressTime(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    std::optional<xcb_timestamp_t> time;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (target == widget_ && event->type() == QEvent::MouseButtonPress && !time)
            time = static_cast<xcb_timestamp_t>(static_cast<QMouseEvent*>(event)->timestamp());
        return false;
    }

private:
    QWidget* widget_;
};

// From the request made to the window's log line, in ms; nothing when a run went wrong.
std::optional<double> heard_after(const Measured& m, ServerClock& server) {
    ui_test::WindowOnASlowPrinter window;
    if (!window.shown()) return std::nullopt;
    std::optional<Clock::time_point> heard_at;
    std::optional<xcb_timestamp_t> heard_at_server;
    const PressTime pressed(window.button("중지"));
    window.on_log_message(m.logged, [&] {
        heard_at = Clock::now();
        heard_at_server = server.now();
    });
    const ui_test::Targets targets = window.targets();
    ui_test::Person person;
    person.act_when([&] { return window.entries_begun() >= 2; },
                    [&, request = m.request] { return ui_test::make(request, targets); });

    QPushButton* run_button = window.button("실행(등록 시작)");
    if (!ui_test::real_click(ui_test::WindowOnASlowPrinter::centre_on_screen(run_button)))
        return std::nullopt;
    if (!QTest::qWaitFor([&] { return person.acted() && run_button->isEnabled(); }, 120000))
        return std::nullopt;
    const std::optional<Clock::time_point> made_at = person.done();
    if (!made_at || !heard_at) return std::nullopt;
    if (m.request == Request::stop_click) {
        if (!pressed.time || !heard_at_server) return std::nullopt;
        return static_cast<double>(*heard_at_server - *pressed.time);
    }
    return std::chrono::duration<double, std::milli>(*heard_at - *made_at).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: input_bench [RUNS]\n");
        return 2;
    }
    ui_test::OwnXServer x_server;
    if (!x_server.ready()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    // The run log's stdout copy is not what is measured here.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    ServerClock server;

    std::fprintf(stderr, "request made -> window's log line, %d runs each (printer: 150 ms a request)\n",
                 runs);
    for (const Measured& m : measured) {
        std::vector<double> times;
        int failed = 0;
        for (int i = 0; i < runs; ++i) {
            if (const std::optional<double> ms = heard_after(m, server)) {
                times.push_back(*ms);
            } else {
                ++failed;
            }
        }
        std::sort(times.begin(), times.end());
        std::fprintf(stderr, "  %s%*s", m.name, 24 - columns(m.name), "");
        if (times.empty()) {
            std::fprintf(stderr, "no run heard it\n");
            continue;
        }
        std::fprintf(stderr, "median %7.1f ms   worst %7.1f ms", times[times.size() / 2], times.back());
        if (failed) std::fprintf(stderr, "   (%d runs went wrong)", failed);
        std::fprintf(stderr, "\n");
    }
    return 0;
}

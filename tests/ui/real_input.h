// What a person does to the window from outside the program, through the window system: an X
// server of the caller's own, clicks through xdotool, a window manager's close request, Ctrl+C in
// the terminal; and the window they do it to, during a real run against a slow simulated printer.
// For the tests that need input as the window system delivers it, and for bench/.
#pragma once

#include <sys/types.h>

#include <QPoint>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/interrupts.h"
#include "printer_sim/printer_sim.h"
#include "ui/app.h"

class QPushButton;
class QWidget;

namespace ui_test {

using Clock = std::chrono::steady_clock;

// An X server for this program alone (no window manager), its display in DISPLAY while it lives.
class OwnXServer {
public:
    OwnXServer();
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// A left click at a point of the screen, through the X server's input path. Returns once the
// server has it.
bool real_click(QPoint at);

// A mouse move to a point of the screen; returns once the server has it.
bool real_move(QPoint to);

// A window manager's close request (the title bar's ✕), sent to `window` over a connection of its
// own, as a window manager sends it.
bool send_close_request(unsigned long window);

enum class Request {
    stop_click,            // a click on "중지"
    close_request,         // the window manager's close request
    ctrl_c,                // Ctrl+C in the terminal the window was started from: SIGINT
    clicks_on_run_and_add  // a click on "실행(등록 시작)", then one on "+ 추가"
};

// Where a person's requests go, taken on the window's thread.
struct Targets {
    QPoint stop, run, add;
    unsigned long window = 0;
};

// Makes the request; false when it could not be made.
bool make(Request request, const Targets& at);

// Someone outside the program who makes one request, on a thread of their own, once `ready`
// says it is time (asked every few milliseconds).
class Person {
public:
    Person() = default;
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;
    ~Person();

    void act_when(std::function<bool()> ready, std::function<bool()> request);
    // The request has been made, or could not be.
    bool acted() const { return acted_; }
    // When the request had been made (the window system has it); nothing if it could not be.
    std::optional<Clock::time_point> done();

private:
    std::thread thread_;
    std::atomic<bool> acted_{false};
    std::atomic<bool> give_up_{false};
    std::mutex mutex_;
    std::optional<Clock::time_point> done_at_;
};

// The window, shown at the screen's top left, with five rows filled in, its printer a simulated
// one that takes 150 ms a request, as an old printer does, so that an entry takes seconds (and
// `more` further printers like it, which choose_every_printer() chooses with the first). Its
// boxes and questions are recorded instead of shown; Ctrl+C in the terminal closes it as the
// program's main has it.
class WindowOnASlowPrinter {
public:
    explicit WindowOnASlowPrinter(std::size_t more = 0);
    ~WindowOnASlowPrinter();
    WindowOnASlowPrinter(const WindowOnASlowPrinter&) = delete;
    WindowOnASlowPrinter& operator=(const WindowOnASlowPrinter&) = delete;

    static constexpr std::size_t rows = 5;

    // False when the window did not show.
    bool shown() const { return shown_; }
    QPushButton* button(const char* text) const;
    Targets targets() const;
    static QPoint centre_on_screen(QWidget* widget);
    // Every printer, the first one included, as the window's run is to go to them all at once.
    void choose_every_printer();
    // The entries begun on the printer (their wizard's first page asked for) and those it stored.
    std::size_t entries_begun() const { return entries_begun_on(printer); }
    static std::size_t entries_begun_on(const printer_sim::Simulator& printer);
    std::vector<std::string> stored_names() const;
    // The rows' (name, e-mail) texts; the names the rows were filled with.
    std::vector<std::pair<std::string, std::string>> row_texts() const;
    static std::vector<std::string> row_names(std::size_t count);
    // Calls `heard` once, at the first log line whose message is `message`.
    void on_log_message(std::string message, std::function<void()> heard);

    printer_sim::Simulator printer;
    std::vector<std::unique_ptr<printer_sim::Simulator>> more_printers;
    // ("info", title), ("error" or "warning", "title: text") or ("question", text), in turn.
    std::vector<std::pair<std::string, std::string>> boxes;
    std::string diagnostic_file;  // what "진단 정보 저장…"'s dialog gives
    std::unique_ptr<ui::App> app;
    std::atomic<bool> ended_at_once{false};  // a second Ctrl+C came

private:
    std::unique_ptr<platform::InterruptRequests> interrupts_;
    bool shown_ = false;
};

}  // namespace ui_test

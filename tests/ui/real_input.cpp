/*
 * Starts a private Xvfb and points DISPLAY at it, then delivers a person's input through that
 * server: pointer moves and clicks through xdotool, a WM_DELETE_WINDOW client message over an XCB
 * connection of its own, or SIGINT to this process. make() maps a Request onto one of these.
 * Person waits on its own thread until a ready predicate holds, makes one request, and records the
 * time under a mutex; done() joins that thread before reading the time. WindowOnASlowPrinter
 * builds the App with seams that list the simulated printers and record boxes and questions, shows
 * it at the top left and fills its rows. Its queries read the simulators' recorded requests and
 * entries.
 */
#include "real_input.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <cstdlib>
#include <cstring>

#include "platform/run_captured.h"
#include "printer_sim/paths.h"
#include "support/log_message.h"
#include "ui/console_interrupts.h"
#include "ui/console_pane.h"
#include "ui/text_entry.h"

namespace ui_test {

OwnXServer::OwnXServer() {
    int fds[2];
    // When pipe fails, pid_ stays -1 and ready_ stays false, so the destructor does nothing and
    // main reports that Xvfb could not start.
    if (pipe(fds) != 0) return;
    pid_ = fork();
    // In the child, -displayfd is given the write end's number, and Xvfb writes its display number
    // there.
    if (pid_ == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only if exec failed; _exit keeps the child from running the parent's atexit
        // handlers and flushing its copied stdio buffers.
        _exit(127);
    }
    // The parent closes its write end so that read returns 0 (EOF) if Xvfb dies without writing,
    // instead of waiting on an end the parent still holds.
    close(fds[1]);
    // Xvfb writes the display number it took once it accepts clients.
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    char c;
    while (poll(&readable, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // Overwrites any inherited DISPLAY, so Qt, xdotool and xcb_connect(nullptr) all reach this
    // server.
    if (!number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
    ready_ = !number.empty();
}

OwnXServer::~OwnXServer() {
    // -1 when pipe or fork failed: there is no child to stop.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Reaps the child so the server has exited before the destructor returns and leaves no zombie.
    waitpid(pid_, nullptr, 0);
}

namespace {

// A request counts as made only when run_captured gives a result and xdotool exited with status 0.
bool xdotool(std::vector<std::string> args) {
    const auto run = platform::run_captured("xdotool", std::move(args));
    return run && run->exit_status == 0;
}

}  // namespace

// Without --sync, which waits for the pointer to leave where it was: 15 s when it is at the point
// already. The server takes xdotool's requests in turn, and has them all once it has exited.
bool real_click(QPoint at) {
    // One xdotool invocation does both, so the click lands where the pointer was moved.
    return xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
}

bool real_move(QPoint to) { return xdotool({"mousemove", std::to_string(to.x()), std::to_string(to.y())}); }

bool send_close_request(unsigned long window) {
    // A null display name makes XCB use DISPLAY, the server OwnXServer started. The returned
    // connection must be disconnected even when it is in error, to free it.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return false;
    }
    // only_if_exists is 0, so the atom is created if the server lacks it; a missing reply yields
    // XCB_ATOM_NONE, and the reply is freed either way.
    const auto atom = [x](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            x, xcb_intern_atom(x, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return a;
    };
    // Zero-initialised so the unused data words and the sequence field are 0. Format 32 lays data
    // out as 32-bit words: the protocol atom first, then a timestamp, as WM_PROTOCOLS messages
    // carry them.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // No propagation and an empty event mask: the X server sends such an event to the client that
    // created the window, here the Qt application. The checked request lets xcb_request_check,
    // which also flushes, wait for the server and report errors such as a bad window id.
    const xcb_void_cookie_t cookie = xcb_send_event_checked(x, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                                            reinterpret_cast<const char*>(&message));
    xcb_generic_error_t* error = xcb_request_check(x, cookie);
    const bool sent = error == nullptr;
    free(error);
    xcb_disconnect(x);
    return sent;
}

bool make(Request request, const Targets& at) {
    switch (request) {
        case Request::stop_click:
            return real_click(at.stop);
        case Request::close_request:
            return send_close_request(at.window);
        case Request::ctrl_c:
            // The same signal a terminal sends on Ctrl+C, raised in this process, where
            // close_on_interrupt handles it.
            return kill(getpid(), SIGINT) == 0;
        case Request::clicks_on_run_and_add:
            // && short-circuits: the click on add is made only if the click on run was.
            return real_click(at.run) && real_click(at.add);
    }
    // Not reached for the four enumerators; it keeps every path returning a value.
    return false;
}

Person::~Person() {
    // Set before joining so a thread still polling ready() returns; a thread already inside
    // request() is waited for.
    give_up_ = true;
    if (thread_.joinable()) thread_.join();
}

void Person::act_when(std::function<bool()> ready, std::function<bool()> request) {
    // thread_ must not be joinable here, since assigning to a joinable std::thread calls
    // std::terminate, so a Person acts once.
    thread_ = std::thread([this, ready = std::move(ready), request = std::move(request)] {
        while (!ready()) {
            if (give_up_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Runs on this thread, not the window's; this is why Targets are taken beforehand on the
        // window's thread.
        const bool made = request();
        {
            std::lock_guard lock(mutex_);
            // done_at_ stays empty when the request failed; acted_ is still set, so a waiting test
            // ends either way.
            if (made) done_at_ = Clock::now();
        }
        acted_ = true;
    });
}

std::optional<Clock::time_point> Person::done() {
    // Joining makes done() wait until request() has returned and done_at_ is final.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return done_at_;
}

namespace {

printer_sim::Model slow_printer() {
    printer_sim::Model model;
    // Every request to the simulator takes 150 ms, so an entry lasts long enough for a request to
    // arrive in the middle of it.
    model.latency_ms = 150;
    return model;
}

}  // namespace

WindowOnASlowPrinter::WindowOnASlowPrinter(std::size_t more) : printer(slow_printer()) {
    for (std::size_t i = 0; i < more; ++i)
        more_printers.push_back(std::make_unique<printer_sim::Simulator>(slow_printer()));
    ui::AppSeams seams;
    // Reads the addresses at call time, so the list includes every printer in more_printers.
    const auto every_printer = [this] {
        std::vector<std::string> addresses{printer.address()};
        for (const auto& other : more_printers) addresses.push_back(other->address());
        return addresses;
    };
    // Discovery offers only the first printer, so a run goes to it alone unless printers are
    // chosen; choosing ignores what it is shown and returns every address.
    seams.discover_printers = [every_printer] { return std::vector<std::string>{every_printer().front()}; };
    seams.choose_printers = [every_printer](const std::vector<std::string>&,
                                            const std::vector<std::string>&) {
        return std::optional<std::vector<std::string>>(every_printer());
    };
    seams.show_info = [this](const std::string& title, const std::string&) {
        boxes.emplace_back("info", title);
    };
    seams.show_error = [this](const std::string& title, const std::string& text) {
        boxes.emplace_back("error", title + ": " + text);
    };
    seams.show_warning = [this](const std::string& title, const std::string& text) {
        boxes.emplace_back("warning", title + ": " + text);
    };
    // Read when the dialog would open, so a test can set diagnostic_file after construction.
    seams.choose_diagnostic_file = [this](const std::string&) { return diagnostic_file; };
    seams.ask = [this](const std::string&, const std::string& text, const std::vector<std::string>& buttons,
                       const std::string&) {
        boxes.emplace_back("question", text);
        // Answers with the last button offered.
        return buttons.back();
    };
    app = std::make_unique<ui::App>(std::move(seams));
    // interrupts_ keeps the interrupt handling alive for as long as the window is.
    interrupts_ = ui::close_on_interrupt(*app, [this] { ended_at_once = true; });
    app->move(0, 0);
    app->show();
    // False when the window is not exposed within QTest's default timeout; fixtures assert on it
    // through shown().
    shown_ = QTest::qWaitForWindowExposed(app.get());
    app->headful_var()->setChecked(false);  // nothing to show a browser on
    while (app->rows().size() < rows) app->add_row();
    const std::vector<std::string> names = row_names(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        app->rows()[i].name_var->setText(QString::fromStdString(names[i]));
        app->rows()[i].email_var->setText(
            QString::fromStdString("user" + std::to_string(i + 1) + "@example.com"));
    }
}

WindowOnASlowPrinter::~WindowOnASlowPrinter() = default;

QPushButton* WindowOnASlowPrinter::button(const char* text) const {
    for (QPushButton* b : app->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(text)) return b;
    return nullptr;
}

Targets WindowOnASlowPrinter::targets() const {
    // Coordinates and the window id are taken here on the window's thread, so Person's thread
    // works only on plain values.
    return {centre_on_screen(button("중지")), centre_on_screen(button("실행(등록 시작)")),
            centre_on_screen(button("+ 추가")), app->winId()};
}

QPoint WindowOnASlowPrinter::centre_on_screen(QWidget* widget) {
    // The window sits at (0, 0) with no window manager, so these global coordinates are the ones
    // xdotool is given.
    return widget->mapToGlobal(widget->rect().center());
}

// A Qt click, not one through the X server.
void WindowOnASlowPrinter::choose_every_printer() { button("프린터 선택…")->click(); }

std::size_t WindowOnASlowPrinter::entries_begun_on(const printer_sim::Simulator& printer) {
    const std::string first_page = "GET " + std::string(printer_sim::paths::address_add);
    std::size_t begun = 0;
    // Each request that starts with GET and the address-add path adds 1 (a bool), e.g. two such
    // requests give 2.
    for (const std::string& request : printer.state().requests) begun += request.starts_with(first_page);
    return begun;
}

std::vector<std::string> WindowOnASlowPrinter::stored_names() const {
    std::vector<std::string> names;
    for (const auto& entry : printer.state().entries) names.push_back(entry.name);
    return names;
}

std::vector<std::pair<std::string, std::string>> WindowOnASlowPrinter::row_texts() const {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const ui::RecipientRow& row : app->rows())
        texts.emplace_back(row.name_var->text().toStdString(), row.email_var->text().toStdString());
    return texts;
}

std::vector<std::string> WindowOnASlowPrinter::row_names(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= count; ++i) names.push_back("사용자" + std::to_string(i));
    return names;
}

void WindowOnASlowPrinter::on_log_message(std::string message, std::function<void()> heard) {
    // Shared so the connected lambda's copy sees it; after the first match the connection stays
    // but returns at once.
    auto once = std::make_shared<bool>(false);
    QObject::connect(app->log_text(), &QPlainTextEdit::textChanged, app.get(),
                     [this, once, message = std::move(message), heard = std::move(heard)] {
                         if (*once) return;
                         const std::string last =
                             app->log_text()->document()->lastBlock().text().toStdString();
                         if (test_support::log_message(last) != message) return;
                         *once = true;
                         heard();
                     });
}

}  // namespace ui_test

/*
 * Builds the bottom bar of the window and drives a registration run or a connection check from it.
 * on_run and on_check read the window's fields, stop on an input problem or a declined question,
 * and pass a RunRequest to hand_to_automation, which disables the window, resets the run flags and
 * goes through automation::run_as_asked. The engine then works on a worker thread while the window
 * thread spins a local event loop. Engine events and certificate questions are re-posted to the
 * window thread, where the rows and the progress bar change. running_, the atomic stop_requested_
 * and close_after_run_ are shared with that thread. Diagnostics are kept after every run or check.
 */
#include "ui/run_control.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "automation/diagnostic_file.h"
#include "automation/run_narration.h"
#include "automation/trust_file.h"
#include "common/local_time.h"
#include "common/secrets.h"
#include "common/text.h"
#include "platform/replace_file.h"
#include "platform/same_file.h"
#include "ui/boxes.h"
#include "ui/cells.h"
#include "ui/certificate_question.h"
#include "ui/printer_picker.h"
#include "ui/recipient_list.h"
#include "ui/run_guard.h"
#include "ui/run_input.h"
#include "ui/run_questions.h"
#include "ui/text_entry.h"
#include "ui/widget_names.h"
#include "user_list/run_checks.h"

namespace ui {

namespace {

// The accessible name copies the visible label, so a screen reader announces the same words the
// user sees.
QCheckBox* named_box(const char* text, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(name);
    box->setAccessibleName(box->text());
    return box;
}

// The check's box line for one printer: passed, failed as the run names it, or not begun.
std::string check_line(const automation::PrinterOutcome& printer) {
    // Only completed and failed results get a sign; any other result, such as a stopped printer or
    // one not started, shows the bare summary.
    const std::string summary = automation::printer_summary(printer, true);
    switch (printer.result) {
        case automation::PrinterResult::completed:
            return "✅ " + summary;
        case automation::PrinterResult::failed:
            return "❌ " + summary;
        default:
            return summary;
    }
}

// The engine's events come on its threads; the widgets are the window thread's alone. Each event
// is carried over to `receiver`'s thread, in the order the engine sent it.
automation::RunEvents on_thread_of(QObject* receiver, automation::RunEvents events) {
    // The queued connection defers the call to the receiver's event loop even when the engine
    // calls from the window thread itself, so a handler never touches widgets from a foreign
    // thread.
    const auto post = [receiver](std::function<void()> call) {
        QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
    };
    automation::RunEvents carried;
    // Only handlers that are set get a carrier; an unset one stays empty in the result, as it was
    // in the input.
    if (auto f = events.printer_started)
        carried.printer_started = [post, f](std::size_t p) { post([f, p] { f(p); }); };
    if (auto f = events.entry_started)
        carried.entry_started = [post, f](std::size_t p, std::size_t i) { post([f, p, i] { f(p, i); }); };
    if (auto f = events.entry_finished)
        carried.entry_finished = [post, f](std::size_t p, std::size_t i,
                                           const automation::EntryOutcome& outcome) {
            // The outcome is captured by value because the engine's reference need only live for
            // the call, while the queued lambda runs later.
            post([f, p, i, outcome] { f(p, i, outcome); });
        };
    if (auto f = events.printer_finished)
        carried.printer_finished = [post, f](std::size_t p, const automation::PrinterOutcome& outcome) {
            post([f, p, outcome] { f(p, outcome); });
        };
    return carried;
}

// While a check runs the bar says so; then it says again what it said (the last run's count).
class CheckProgress {
public:
    // The minimum is not saved: the destructor restores the range as 0 to the saved maximum. A
    // range of 0..1 at value 0 shows an empty bar with only the words.
    explicit CheckProgress(QProgressBar& bar)
        : bar_(bar), format_(bar.format()), maximum_(bar.maximum()), value_(bar.value()) {
        bar_.setRange(0, 1);
        bar_.setValue(0);
        bar_.setFormat(QStringLiteral("연결 확인 중"));
    }
    CheckProgress(const CheckProgress&) = delete;
    CheckProgress& operator=(const CheckProgress&) = delete;
    // The destructor restores the bar when the check's scope ends, including when
    // hand_to_automation throws.
    ~CheckProgress() {
        bar_.setRange(0, maximum_);
        bar_.setValue(value_);
        bar_.setFormat(format_);
    }

private:
    QProgressBar& bar_;
    QString format_;
    int maximum_;
    int value_;
};

}  // namespace

RunControl::RunControl(Window window, QWidget* parent) : QWidget(parent), w_(std::move(window)) {
    QHBoxLayout* cells = padded_row(this, 10, 10, 10, 10);
    headful_var_ = named_box("브라우저 표시(Headful)", widget_names::headful_var, this);
    // The browser is shown by default; the keep-going box starts unchecked.
    headful_var_->setChecked(true);
    // "실패해도 계속": past a failed entry to the next one; off at start.
    keep_going_var_ = named_box("실패해도 계속", widget_names::keep_going_var, this);

    progress_bar_ = new QProgressBar(this);
    progress_bar_->setObjectName(widget_names::progress_bar);
    progress_bar_->setAccessibleName(QStringLiteral("진행"));
    progress_bar_->setRange(0, 1);
    progress_bar_->setValue(0);
    // In words, inside the bar on every style: idle, an empty bar looks like a text field.
    progress_bar_->setAlignment(Qt::AlignCenter);
    progress_bar_->setFormat(QStringLiteral("대기 중"));

    // Binds a button to a member handler through on_click, which is given the window's log and
    // boxes.
    const auto on = [this](QPushButton* button, void (RunControl::*handler)()) {
        on_click(button, w_.log, w_.boxes, [this, handler] { (this->*handler)(); });
    };
    stop_button_ = named_button("중지", widget_names::stop_button, this);
    stop_button_->setEnabled(false);
    on(stop_button_, &RunControl::request_stop);
    check_button_ = named_button("연결 확인", widget_names::check_button, this);
    on(check_button_, &RunControl::on_check);
    run_button_ = named_button("실행(등록 시작)", widget_names::run_button, this);
    on(run_button_, &RunControl::on_run);
    save_results_button_ = named_button("결과 저장", widget_names::save_results_button, this);
    save_results_button_->setEnabled(false);  // until a run has given a row a result
    on(save_results_button_, &RunControl::save_results);
    diagnostics_button_ = named_button("진단 정보 저장…", widget_names::diagnostics_button, this);
    diagnostics_button_->setEnabled(false);  // until a run or a check has failed on a printer
    on(diagnostics_button_, &RunControl::save_diagnostics);

    cells->addWidget(headful_var_);
    cells->addSpacing(12);
    cells->addWidget(keep_going_var_);
    cells->addSpacing(12);
    cells->addWidget(progress_bar_, 1);
    add_cells(*cells, {{stop_button_, 12, 6}, {check_button_, 0, 6}, {run_button_}});
}

std::vector<QWidget*> RunControl::tab_stops() const {
    return {headful_var_, keep_going_var_, stop_button_, check_button_, run_button_};
}

// The stop button is left out because RunGuard enables it for the run and disables it afterwards.
std::vector<QWidget*> RunControl::disabled_during_run() const {
    std::vector<QWidget*> disabled = disabled_during_run_;
    disabled.insert(disabled.end(), {headful_var_, keep_going_var_, check_button_, run_button_});
    return disabled;
}

void RunControl::request_stop() {
    // This does nothing when idle or already stopping, so the stop line is logged at most once per
    // run.
    if (!running_ || stop_requested_) return;
    stop_requested_ = true;
    stop_button_->setEnabled(false);
    w_.log.log(automation::stop_requested_line);
}

void RunControl::close_when_done() {
    if (close_after_run_) return;
    close_after_run_ = true;
    // Setting the stop flag makes the engine stop at its next check. show() then closes the window
    // instead of showing the box.
    stop_requested_ = true;
    stop_button_->setEnabled(false);
    w_.log.log("⏹ 창 닫기 요청: 현재 항목을 마친 뒤 중지하고 닫습니다");
}

void RunControl::update_save_results() { save_results_button_->setEnabled(w_.list.any_result()); }

automation::AskedRun RunControl::hand_to_automation(automation::RunRequest& request) {
    // The events are wrapped before anything else so that every engine callback lands on this
    // widget's thread.
    request.events = on_thread_of(this, std::move(request.events));
    request.stop_requested = [this] { return stop_requested_.load(); };
    trust_certificates(request.certificates);
    running_ = true;
    // These flags are reset per run, so a stop or close asked during an earlier run does not carry
    // over.
    stop_requested_ = false;
    close_after_run_ = false;
    // NotRunning is declared before the guard, so it is destroyed after it. running_ therefore
    // stays true while the guard's destructor flushes queued input, and a stray Run click reaching
    // on_run returns at its running_ check.
    struct NotRunning {
        bool& running;
        ~NotRunning() { running = false; }
    } not_running{running_};
    const RunGuard guard(disabled_during_run(), stop_button_);
    if (w_.keep_choices) w_.keep_choices();
    return automation::run_as_asked(request, w_.log,
                                    [this](const automation::RunRequest& asked, common::UILogger& log) {
                                        return engine_off_window_thread(asked, log);
                                    });
}

automation::RunReport RunControl::engine_off_window_thread(const automation::RunRequest& request,
                                                           common::UILogger& log) {
    // If the seam supplies no engine, automation::carry_out runs the request.
    const automation::Engine engine = w_.seams.engine ? w_.seams.engine : automation::carry_out;
    // Meanwhile this thread serves the window's events, the run's among them, until the engine is
    // done.
    automation::RunReport report;
    std::exception_ptr failure;
    QEventLoop until_done;
    // The worker captures by reference; report, failure and until_done outlive it because join
    // runs before the function returns.
    std::thread worker([&] {
        try {
            report = engine(request, log);
        } catch (...) {
            // A throw is stored, not let out. An exception escaping a std::thread would call
            // std::terminate; here it is rethrown on the window thread instead.
            failure = std::current_exception();
        }
        // If the engine finishes before exec starts, the queued quit waits in the window thread's
        // queue and ends the loop as soon as it runs.
        QMetaObject::invokeMethod(&until_done, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // While this loop runs, the queued engine events are delivered, so register_rows' callbacks
    // run while its locals still live.
    until_done.exec();
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return report;
}

void RunControl::trust_certificates(automation::CertificateTrust& trust) {
    trust.confirmed = automation::confirmed_certificates(w_.log);
    // Asked on a printer's thread; answered in a box on this one, one question at a time.
    trust.ask = [this](const automation::CertificateQuestion& question) {
        // The mutex makes printer threads that ask at the same moment wait their turn, so only one
        // certificate box is open.
        const std::lock_guard one_at_a_time(asking_);
        bool trusted = false;
        const auto ask = [&] { trusted = ask_about_certificate(question, w_.boxes, w_.log); };
        // A BlockingQueuedConnection to the caller's own thread would deadlock, so a question
        // asked on the window thread is answered directly.
        if (QThread::currentThread() == thread()) {
            ask();
        } else {
            // The printer's thread blocks until the box is answered; trusted is written before
            // invokeMethod returns.
            QMetaObject::invokeMethod(this, ask, Qt::BlockingQueuedConnection);
        }
        return trusted;
    };
}

RunOutcome RunControl::register_rows(const RunInput& in) {
    w_.list.mark_before_run(in);
    // The maximum is the number of entries to send, but only registered entries advance the value.
    // A run with failures ends short, e.g. at 8/10명.
    progress_bar_->setRange(0, static_cast<int>(in.request.entries_to_send()));
    progress_bar_->setValue(0);
    progress_bar_->setFormat(QStringLiteral("%v/%m명"));

    std::size_t registered = 0;
    automation::RunRequest request = in.request;
    // The lambdas capture in and registered by reference; they run on the window thread through
    // on_thread_of while hand_to_automation waits.
    request.events.entry_started = [&](std::size_t, std::size_t i) { w_.list.show_entry(in, i); };
    request.events.entry_finished = [&](std::size_t p, std::size_t i, const automation::EntryOutcome& entry) {
        w_.list.mark_entry(in, p, i, entry);
        if (entry.result == automation::EntryResult::registered)
            progress_bar_->setValue(static_cast<int>(++registered));
    };
    const automation::AskedRun ran = hand_to_automation(request);
    // A request that could not start: no browser on this PC.
    if (!ran.report) return {BoxKind::error, "오류", ran.not_started};
    const automation::RunReport& report = *ran.report;
    w_.list.mark_after_run(in, report);
    update_save_results();
    keep_diagnostics(report);
    return outcome_of(in, report, w_.log);
}

void RunControl::on_run() {
    if (running_) return;
    w_.commit_text_input();
    const RecipientList::Collected collected = w_.list.collect_rows();
    // The password is read untrimmed, while the administrator id is trimmed.
    RunInput in{.request = {.printers = w_.printers.printers_for_run(),
                            .admin_id = common::trim(w_.admin_id.text().toStdString()),
                            .admin_pw = w_.admin_pw.text().toStdString(),
                            .users = collected.users,
                            .headful = headful_var_->isChecked(),
                            .keep_going = keep_going_var_->isChecked()},
                .rows = collected.rows};
    std::vector<std::size_t> row_numbers;
    // Row numbers are shown one-based: list row 0 is reported as row 1.
    for (std::size_t row : in.rows) row_numbers.push_back(row + 1);
    if (const auto problem = user_list::input_problem(in.request.printers, in.request.admin_id,
                                                      in.request.users, row_numbers)) {
        const auto invisible = user_list::invisible_in_emails(in.request.users);
        // When the problem is exactly the invisible-characters message, the user is offered their
        // removal instead of a plain error.
        if (!invisible.empty() && *problem == user_list::invisible_in_emails_text(invisible, row_numbers)) {
            offer_to_remove_invisible(in, *problem, w_.list, w_.boxes, w_.log);
        } else {
            w_.boxes.error("오류", *problem);
        }
        return;
    }
    // The questions come in this order and the first refusal ends the click. choose_rows_to_send
    // may also change in, leaving out rows already registered.
    if (!choose_rows_to_send(in, w_.list, w_.boxes) || !accept_duplicate_emails(in, w_.boxes) ||
        !accept_entry_warnings(in, w_.boxes))
        return;

    const RunOutcome outcome = register_rows(in);
    // The password copy in in is wiped once the run is over, whatever its outcome.
    common::wipe(in.request.admin_pw);
    show(outcome);
}

void RunControl::on_check() {
    if (running_) return;
    w_.commit_text_input();
    automation::RunRequest request{.printers = w_.printers.printers_for_run(),
                                   .admin_id = common::trim(w_.admin_id.text().toStdString()),
                                   .admin_pw = w_.admin_pw.text().toStdString(),
                                   .headful = headful_var_->isChecked(),
                                   .check = true};
    if (const auto problem = user_list::check_problem(request.printers, request.admin_id)) {
        w_.boxes.error("오류", *problem);
        return;
    }
    automation::AskedRun ran;
    {
        // The scope ends before the box is shown, so the bar shows its previous count again while
        // the result is read.
        const CheckProgress checking(*progress_bar_);
        ran = hand_to_automation(request);
    }
    if (!ran.report) {
        show({BoxKind::error, "오류", ran.not_started});
        return;
    }
    const automation::RunReport& report = *ran.report;
    keep_diagnostics(report);
    std::string lines;
    // Only completed counts as passing. A report with no printers gives an info box with no lines.
    bool all_passed = true;
    for (const automation::PrinterOutcome& printer : report.printers) {
        if (!lines.empty()) lines += '\n';
        lines += check_line(printer);
        all_passed = all_passed && printer.result == automation::PrinterResult::completed;
    }
    show({all_passed ? BoxKind::info : BoxKind::warning, "연결 확인", lines});
}

void RunControl::show(const RunOutcome& outcome) {
    // The close is asked through window() because this widget is only part of the main window.
    if (close_after_run_) {
        // Asked during the run: everything the box would say is in the log already.
        window()->close();
    } else if (outcome.kind == BoxKind::info) {
        w_.boxes.info(outcome.title, outcome.text);
    } else if (outcome.kind == BoxKind::warning) {
        w_.boxes.warning(outcome.title, outcome.text);
    } else {
        w_.boxes.error(outcome.title, outcome.text);
    }
}

void RunControl::keep_diagnostics(const automation::RunReport& report) {
    // The previous run's or check's diagnostics are dropped, so the button offers only the latest
    // failures.
    diagnostics_.clear();
    for (const automation::PrinterOutcome& printer : report.printers)
        if (printer.diagnostic) diagnostics_.push_back(*printer.diagnostic);
    diagnostics_button_->setEnabled(!diagnostics_.empty());
}

void RunControl::save_results() {
    const std::vector<user_list::ReceiptLine> lines = w_.list.receipt_lines();
    if (lines.empty()) return;
    const std::string default_name =
        "등록결과-" + common::local_time_text(std::chrono::system_clock::now(), "%Y%m%d-%H%M") + ".csv";
    const std::string path = w_.seams.choose_receipt_file(default_name);
    // An empty path from the file chooser ends the save with nothing written.
    if (path.empty()) return;
    const std::filesystem::path file = common::utf8_to_path(path);
    // The receipt would replace the staff list it was made from.
    for (const std::filesystem::path& list : w_.list.loaded_lists()) {
        // same_file decides whether the chosen path and a loaded list are the same file, however
        // the two paths are spelled.
        if (!platform::same_file(file, list)) continue;
        w_.boxes.error("결과 저장", "불러온 명단 파일에는 결과를 저장할 수 없습니다: " + path +
                                        "\n다른 파일 이름을 고르세요.");
        return;
    }
    if (const std::optional<std::string> problem = user_list::write_receipt(file, lines)) {
        w_.boxes.error("오류", "결과를 저장하지 못했습니다: " + *problem);
        return;
    }
    w_.log.log("결과 저장: " + common::path_to_utf8(file.filename()) + " (" + std::to_string(lines.size()) +
               "줄)");
}

void RunControl::save_diagnostics() {
    for (const automation::Diagnostic& diagnostic : diagnostics_) {
        // Each diagnostic gets its own file chooser. A cancelled chooser or a failed write skips
        // only that printer, and the loop goes on.
        const std::string name = automation::diagnostic_file_name(diagnostic);
        const std::string path = w_.seams.choose_diagnostic_file(name);
        if (path.empty()) continue;
        const std::filesystem::path file = common::utf8_to_path(path);
        if (const auto problem = platform::replace_file(file, automation::diagnostic_html(diagnostic))) {
            w_.boxes.error("오류", "진단 정보를 저장하지 못했습니다: " + path + " (" + *problem + ")");
            continue;
        }
        w_.log.log("진단 정보 저장: " + common::path_to_utf8(file.filename()) + " (" + diagnostic.printer +
                   ")");
    }
}

}  // namespace ui

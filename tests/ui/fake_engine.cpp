/*
 * Runs registration over a RunRequest's printers without a browser, telling the window about it
 * through the request's events and the logger. fake_engine builds one PrinterOutcome per printer,
 * with skipped entries marked, and then runs a FakePrinter for each printer in turn. FakePrinter
 * calls the FakePrinters hooks on the window's thread through on_window_thread. That call blocks
 * the engine thread and carries any exception back to it. A stop request marks the printer stopped
 * and ends the run. Other failures go into the outcome, and past a failed entry the run continues
 * only with keep_going.
 */
#include "fake_engine.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>
#include <functional>
#include <string>

#include "automation/run_narration.h"

namespace ui_test {

namespace {

// Rethrows to reach the message; an exception not derived from std::exception gets a fixed text.
std::string text_of(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "알 수 없는 오류";
    }
}

// What happens on a stand-in printer happens where a test can look at the window: on the window's
// thread, while the engine's thread waits, as a real printer's answer comes while the window goes on.
void on_window_thread(const std::function<void()>& happening) {
    QCoreApplication* app = QCoreApplication::instance();
    // With no application, or already on its thread, the hook runs directly; a blocking queued
    // call to the calling thread itself would deadlock.
    if (app == nullptr || QThread::currentThread() == app->thread()) return happening();
    // An exception cannot cross the queued call, so it is captured inside and rethrown on the
    // engine's thread.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                happening();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure) std::rethrow_exception(failure);
}

class FakePrinter {
public:
    FakePrinter(const RunContext& run, const FakePrinters& fake, std::size_t p,
                automation::PrinterOutcome& out)
        : request_(run.request), log_(run.log), fake_(fake), p_(p), out_(out) {}

    void run() {
        try {
            if (fake_.login) on_window_thread([&] { fake_.login(p_); });
            std::size_t to_send = 0;
            // Counts the entries to send, for the stop line. For example, three entries with one
            // skipped give 2; a stop after one is registered logs "1/2명 등록 후 중지".
            for (const automation::EntryOutcome& entry : out_.entries)
                to_send += entry.result != automation::EntryResult::skipped;
            std::size_t registered = 0;
            for (std::size_t i = 0; i < out_.entries.size(); ++i) {
                if (out_.entries[i].result == automation::EntryResult::skipped) continue;
                // What the window was asked before this entry is heard before it, as a real
                // printer's next entry takes far longer to begin than a click to arrive.
                on_window_thread([] {});
                if (request_.stop_requested && request_.stop_requested()) {
                    log_.log("⏹ 중지 요청: " + std::to_string(registered) + "/" +
                             std::to_string(to_send) + "명 등록 후 중지");
                    out_.result = automation::PrinterResult::stopped;
                    return;
                }
                if (request_.events.entry_started) request_.events.entry_started(p_, i);
                // A false return means the entry failed under keep_going, so it is not counted and
                // after_entry is not called.
                if (!register_entry(i)) continue;
                ++registered;
                if (fake_.after_entry) on_window_thread([&] { fake_.after_entry(p_, i); });
            }
            out_.result = automation::PrinterResult::completed;
        } catch (...) {
            out_.fail(std::current_exception());
        }
    }

private:
    bool register_entry(std::size_t i) {
        try {
            if (fake_.entry) on_window_thread([&] { fake_.entry(p_, i); });
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            bool confirmed = false;
            if (fake_.after_confirm) on_window_thread([&] { confirmed = fake_.after_confirm(p_, i); });
            // If the failure came after the confirm click, the entry may have been stored, so it
            // is marked unknown rather than failed.
            finish(i, {confirmed ? automation::EntryResult::unknown : automation::EntryResult::failed,
                       text_of(failure)});
            // Rethrown into run's catch, which ends this printer.
            if (!request_.keep_going) throw;
            return false;
        }
        finish(i, {automation::EntryResult::registered, {}});
        return true;
    }

    void finish(std::size_t i, automation::EntryOutcome entry) {
        // Stamped and stored before entry_finished, which is handed the stored copy.
        entry.at = std::chrono::system_clock::now();
        out_.entries[i] = entry;
        if (request_.events.entry_finished) request_.events.entry_finished(p_, i, out_.entries[i]);
    }

    const automation::RunRequest& request_;
    common::UILogger& log_;
    const FakePrinters& fake_;
    const std::size_t p_;
    automation::PrinterOutcome& out_;
};

}  // namespace

automation::RunReport fake_engine(const RunContext& run, const FakePrinters& printers) {
    const automation::RunRequest& request = run.request;
    automation::RunReport report{.check = request.check, .started = std::chrono::system_clock::now()};
    for (std::size_t p = 0; p < request.printers.size(); ++p) {
        automation::PrinterOutcome outcome{.ip = request.printers[p]};
        outcome.entries.resize(request.users.size());
        for (std::size_t i = 0; i < request.users.size(); ++i)
            if (request.skips(p, i)) outcome.entries[i].result = automation::EntryResult::skipped;
        report.printers.push_back(std::move(outcome));
    }
    for (std::size_t p = 0; p < report.printers.size(); ++p) {
        // Lets the window handle clicks queued during the previous printer, so a stop asked
        // meanwhile is seen on the next line.
        if (p > 0) on_window_thread([] {});
        if (p > 0 && request.stop_requested && request.stop_requested()) break;
        if (request.events.printer_started) request.events.printer_started(p);
        FakePrinter(run, printers, p, report.printers[p]).run();
        // The failure line is logged before printer_finished is reported.
        if (report.printers[p].result == automation::PrinterResult::failed)
            run.log.log(automation::printer_failure_line(report.printers[p]));
        if (request.events.printer_finished) request.events.printer_finished(p, report.printers[p]);
        // A stop ends the whole run; later printers keep the outcome they were built with.
        if (report.printers[p].result == automation::PrinterResult::stopped) break;
    }
    report.ended = std::chrono::system_clock::now();
    return report;
}

}  // namespace ui_test

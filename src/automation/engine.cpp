/*
 * Runs one registration or check over a list of printers and gathers a RunReport. carry_out checks
 * the request, builds one outcome per printer (with skipped entries already marked), then lets one
 * or more workers draw printer indices from Turns. Each worker copies a printer's outcome out of
 * the report, runs run_printer_turn on the copy and records it back. Turns' mutex guards both the
 * report and the next index, and no further turn starts once a recorded turn ended stopped or a
 * stop is asked. Worker exceptions are rethrown only after every worker has joined.
 */
#include "automation/engine.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "automation/failure_class.h"
#include "automation/printer_turn.h"
#include "automation/run_narration.h"

namespace automation {

namespace {

// Each outcome gets one entry per user, or none for a check; an entry the skip table marks is set
// to skipped before any turn starts.
std::vector<PrinterOutcome> outcomes_before_the_run(const RunRequest& request) {
    std::vector<PrinterOutcome> printers;
    for (std::size_t p = 0; p < request.printers.size(); ++p) {
        PrinterOutcome outcome{.ip = request.printers[p]};
        // A check sends nothing: there are no entries to follow.
        outcome.entries.resize(request.check ? 0 : request.users.size());
        for (std::size_t i = 0; i < outcome.entries.size(); ++i)
            if (request.skips(p, i)) outcome.entries[i].result = EntryResult::skipped;
        printers.push_back(std::move(outcome));
    }
    return printers;
}

}  // namespace

// An index beyond the skip table means "not skipped", so the table may be shorter than the
// printers or users, or empty.
bool RunRequest::skips(std::size_t printer, std::size_t entry) const {
    return printer < skip.size() && entry < skip[printer].size() && skip[printer][entry];
}

// Counts every printer-user pair not skipped; for 2 printers, 3 users and one skip, that is 5.
std::size_t RunRequest::entries_to_send() const {
    if (check) return 0;
    std::size_t count = 0;
    for (std::size_t p = 0; p < printers.size(); ++p)
        for (std::size_t i = 0; i < users.size(); ++i) count += !skips(p, i);
    return count;
}

std::size_t PrinterOutcome::count(EntryResult result) const {
    return static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(), [result](const EntryOutcome& e) { return e.result == result; }));
}

// Keeps the classified text and timeout flag for the report, and the original exception for
// whatever later needs its type.
void PrinterOutcome::fail(const std::exception_ptr& failure) {
    const ClassifiedFailure classified = classify_failure(failure);
    result = PrinterResult::failed;
    this->failure = classified.text;
    timed_out = classified.timed_out;
    error = failure;
}

// Every printer must have completed and have all of its entries on the printer; an empty printer
// list gives true.
bool RunReport::registered_everywhere() const {
    return std::all_of(printers.begin(), printers.end(), [](const PrinterOutcome& printer) {
        return printer.result == PrinterResult::completed &&
               printer.entries_on_printer() == printer.entries.size();
    });
}

bool RunReport::stopped() const {
    return std::any_of(printers.begin(), printers.end(),
                       [](const PrinterOutcome& printer) { return printer.stopped(); });
}

namespace {

// Hands out the printers' turns in the request's order, to as many workers as run at once. None
// once a turn ended stopped; none either once a stop is asked, and then it says how many printers
// are left, once.
class Turns {
public:
    Turns(const RunRequest& request, RunReport& report, common::UILogger& log)
        : request_(request), report_(report), log_(log) {}

    // Indices come out strictly in request order. The first turn is always handed out, even if a
    // stop is already asked. Setting next_ to count makes every later call return at the first
    // check, so the stop line is logged once.
    std::optional<std::size_t> next() {
        std::lock_guard lock(mutex_);
        const std::size_t count = request_.printers.size();
        if (next_ == count) return std::nullopt;
        if (next_ > 0 && (ended_stopped() || stop_asked())) {
            next_ = count;
            return std::nullopt;
        }
        return next_++;
    }

    // A turn's outcome is the report's own: taken at the turn's start and recorded at its end under
    // the lock that next() reads the results by.
    PrinterOutcome outcome_of(std::size_t p) {
        std::lock_guard lock(mutex_);
        return report_.printers[p];
    }
    void record(std::size_t p, PrinterOutcome outcome) {
        std::lock_guard lock(mutex_);
        report_.printers[p] = std::move(outcome);
    }

private:
    // Looks only at printers already handed out, since a later outcome has not been run.
    bool ended_stopped() const {
        return std::any_of(report_.printers.begin(),
                           report_.printers.begin() + static_cast<std::ptrdiff_t>(next_),
                           [](const PrinterOutcome& p) { return p.result == PrinterResult::stopped; });
    }

    // A stop asked between two turns: said once, with how many printers it leaves.
    bool stop_asked() const {
        // The callback may be empty. The log line is a side effect, reached only while turns
        // remain and none ended stopped.
        if (!request_.stop_requested || !request_.stop_requested()) return false;
        // With 5 printers and 2 handed out, this says 3 are left.
        log_.log("⏹ 중지 요청: 남은 프린터 " + std::to_string(request_.printers.size() - next_) +
                 "대는 시작하지 않습니다");
        return true;
    }

    const RunRequest& request_;
    RunReport& report_;
    common::UILogger& log_;
    std::mutex mutex_;
    std::size_t next_ = 0;
};

// With several workers, each line is tagged with its printer's address, so interleaved lines can
// be told apart.
void take_turns(const RunRequest& request, const std::vector<SystemBrowser>& browsers, bool tagged,
                Turns& turns, common::UILogger& log) {
    const std::size_t count = request.printers.size();
    while (const std::optional<std::size_t> p = turns.next()) {
        const std::string& ip = request.printers[*p];
        common::UILogger whose(log, tagged ? ip : std::string());
        // The header is written only when there is more than one printer.
        if (count > 1)
            whose.log("===== 프린터 " + std::to_string(*p + 1) + "/" + std::to_string(count) + ": " + ip +
                      " =====");
        if (request.events.printer_started) request.events.printer_started(*p);
        // The outcome is copied under the lock but run outside it, so workers do not block one
        // another during a turn.
        PrinterOutcome outcome = turns.outcome_of(*p);
        run_printer_turn(request, *p, browsers, outcome, whose);
        if (outcome.result == PrinterResult::failed) whose.log(printer_failure_line(outcome));
        turns.record(*p, outcome);
        // The finished event receives the outcome only after it is in the report.
        if (request.events.printer_finished) request.events.printer_finished(*p, outcome);
    }
}

}  // namespace

RunReport carry_out(const RunRequest& request, common::UILogger& log) {
    // All checks throw before a report exists; a check may have no users.
    if (request.printers.empty()) throw std::runtime_error("등록할 프린터가 없습니다.");
    if (request.users.empty() && !request.check) throw std::runtime_error("등록할 사용자가 없습니다.");
    const std::vector<SystemBrowser>& browsers =
        request.browsers.empty() ? system_browser_candidates() : request.browsers;
    if (!first_existing_browser(browsers)) throw std::runtime_error(no_browser_text);

    RunReport report{.check = request.check,
                     .started = std::chrono::system_clock::now(),
                     .printers = outcomes_before_the_run(request)};
    // A parallel value of 0 becomes 1, and more workers than printers are cut to the printer
    // count. The empty-list check above keeps the upper bound at least 1.
    const std::size_t at_once = std::clamp<std::size_t>(request.parallel, 1, request.printers.size());
    Turns turns(request, report, log);
    if (at_once == 1) {
        // On one worker the calling thread runs the turns untagged, and a handler's exception
        // propagates directly.
        take_turns(request, browsers, false, turns, log);
    } else {
        // Each worker keeps its thread for its turns: a browser dies with the thread that started it.
        std::vector<std::exception_ptr> failures(at_once);
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < at_once; ++w) {
            // Captures by reference are valid because every worker is joined before this scope
            // ends.
            workers.emplace_back([&, w] {
                try {
                    take_turns(request, browsers, true, turns, log);
                } catch (...) {
                    // Each worker writes only its own slot, so no lock is needed.
                    failures[w] = std::current_exception();  // a front end's event handler failed
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
        // Only the first failure in worker order is rethrown, and the report is then lost.
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
    }
    report.ended = std::chrono::system_clock::now();
    return report;
}

}  // namespace automation

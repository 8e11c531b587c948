/*
 * Builds the run's report before any printer is touched, then walks the printers in order. It
 * hands each printer to run_printer_turn between the request's printer_started and
 * printer_finished events, and ends early on a stop request or on a printer that ended stopped.
 * RunRequest's skip table marks the entries not to send, and a check sends no entries at all.
 * PrinterOutcome and RunReport read the filled outcomes: entries on a printer, whether every
 * printer took all of them, and whether any printer stopped.
 */
#include "automation/run_engine.h"

#include <algorithm>
#include <stdexcept>

#include "automation/failure_class.h"
#include "automation/printer_turn.h"
#include "automation/run_narration.h"

namespace automation {

namespace {

// Makes one outcome per printer, with one entry slot per user. Skipped entries are marked at the
// start, so counts that include skipped entries see them even on a printer that is never begun.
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

// Rows or columns missing from the skip table mean "send". For example, skip = {{false, true}}
// skips only entry 1 of printer 0 and sends every entry of printer 1.
bool RunRequest::skips(std::size_t printer, std::size_t entry) const {
    return printer < skip.size() && entry < skip[printer].size() && skip[printer][entry];
}

// For example, with 2 printers, 3 users and skip = {{false, true}}, the count is 2 from printer 0
// plus 3 from printer 1, which is 5.
std::size_t RunRequest::entries_to_send() const {
    if (check) return 0;
    std::size_t count = 0;
    for (std::size_t p = 0; p < printers.size(); ++p)
        for (std::size_t i = 0; i < users.size(); ++i) count += !skips(p, i);
    return count;
}

// Counts skipped entries alongside registered ones, so a printer whose every entry was skipped
// still counts as complete.
std::size_t PrinterOutcome::entries_on_printer() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const EntryOutcome& e) {
        return e.result == EntryResult::registered || e.result == EntryResult::skipped;
    }));
}

// Keeps the classified text and the original exception together. The text is for the lines shown
// to the user; the exception_ptr lets run_register rethrow the failure unchanged and lets
// printer_failure_line test its type.
void PrinterOutcome::fail(const std::exception_ptr& failure) {
    const ClassifiedFailure classified = classify_failure(failure);
    result = PrinterResult::failed;
    this->failure = classified.text;
    timed_out = classified.timed_out;
    error = failure;
}

// True only when every printer completed and each of its entries was registered or skipped. A
// check has no entries, so there completion alone decides.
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

RunReport run_registration(const RunRequest& request, common::UILogger& log) {
    // These conditions are thrown, not recorded in a report: no printer is begun and no outcome
    // exists.
    if (request.printers.empty()) throw std::runtime_error("등록할 프린터가 없습니다.");
    if (request.users.empty() && !request.check) throw std::runtime_error("등록할 사용자가 없습니다.");
    // An empty browser list in the request means the system's own candidates.
    const std::vector<SystemBrowser>& browsers =
        request.browsers.empty() ? system_browser_candidates() : request.browsers;
    if (!first_existing_browser(browsers)) throw std::runtime_error(no_browser_text);

    RunReport report{.check = request.check,
                     .started = std::chrono::system_clock::now(),
                     .printers = outcomes_before_the_run(request)};
    const std::size_t count = request.printers.size();
    for (std::size_t p = 0; p < count; ++p) {
        // A stop asked during the last entry of one printer: the next one is not begun.
        if (p > 0 && request.stop_requested && request.stop_requested()) {
            log.log("⏹ 중지 요청: 남은 프린터 " + std::to_string(count - p) +
                    "대는 시작하지 않습니다");
            break;
        }
        if (count > 1)
            log.log("===== 프린터 " + std::to_string(p + 1) + "/" + std::to_string(count) + ": " +
                    request.printers[p] + " =====");
        if (request.events.printer_started) request.events.printer_started(p);
        run_printer_turn(request, p, browsers, report.printers[p], log);
        if (request.events.printer_finished) request.events.printer_finished(p, report.printers[p]);
        // A printer that ended stopped ends the run; the printers after it keep the outcomes made
        // before the run.
        if (report.printers[p].result == PrinterResult::stopped) break;
    }
    report.ended = std::chrono::system_clock::now();
    return report;
}

}  // namespace automation

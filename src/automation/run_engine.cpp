#include "automation/run_engine.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "automation/printer_run.h"
#include "browser/errors.h"

namespace automation {

namespace {

bool skips(const RunRequest& request, std::size_t printer, std::size_t entry) {
    return printer < request.skip.size() && entry < request.skip[printer].size() &&
           request.skip[printer][entry];
}

std::vector<PrinterOutcome> outcomes_before_the_run(const RunRequest& request) {
    std::vector<PrinterOutcome> printers;
    for (std::size_t p = 0; p < request.printers.size(); ++p) {
        PrinterOutcome outcome{.ip = request.printers[p]};
        // A check sends nothing: there are no entries to follow.
        outcome.entries.resize(request.check ? 0 : request.users.size());
        for (std::size_t i = 0; i < outcome.entries.size(); ++i)
            if (skips(request, p, i)) outcome.entries[i].result = EntryResult::skipped;
        printers.push_back(std::move(outcome));
    }
    return printers;
}

}  // namespace

std::size_t entries_on_printer(const PrinterOutcome& outcome) {
    return static_cast<std::size_t>(
        std::count_if(outcome.entries.begin(), outcome.entries.end(), [](const EntryOutcome& e) {
            return e.result == EntryResult::registered || e.result == EntryResult::skipped;
        }));
}

std::string check_passed_text(const PrinterOutcome& outcome) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(outcome.took.count()) / 1000.0);
    return std::string("로그인과 주소록 확인 완료 (") + seconds + "초)";
}

std::string printer_summary(const PrinterOutcome& outcome, bool check) {
    switch (outcome.result) {
        case PrinterResult::failed:
            return outcome.ip + ": 실패 — " + outcome.failure;
        case PrinterResult::not_started:
            return outcome.ip + ": 중지로 시작 안 함";
        default:
            break;
    }
    if (check) return outcome.ip + ": " + check_passed_text(outcome);
    std::string line = outcome.ip + ": " + std::to_string(entries_on_printer(outcome)) + "/" +
                       std::to_string(outcome.entries.size()) + "명 등록";
    if (!outcome.gave_up.empty()) {
        const auto untried = std::count_if(outcome.entries.begin(), outcome.entries.end(), [](const EntryOutcome& e) {
            return e.result == EntryResult::not_attempted;
        });
        line += " (같은 이유로 " + std::to_string(failures_before_giving_up) + "번 연속 실패해 " +
                std::to_string(untried) + "명 시도 안 함)";
    }
    return line;
}

std::string failure_text(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "알 수 없는 오류";
    }
}

void set_failure(PrinterOutcome& outcome, const std::exception_ptr& failure) {
    outcome.result = PrinterResult::failed;
    outcome.failure = failure_text(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const browser::TimeoutError&) {
        outcome.timed_out = true;
    } catch (...) {
    }
    outcome.error = failure;
}

RunReport run_registration(const RunRequest& request, common::UILogger& log) {
    if (request.printers.empty()) throw std::runtime_error("등록할 프린터가 없습니다.");
    if (request.users.empty() && !request.check) throw std::runtime_error("등록할 사용자가 없습니다.");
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
        run_on_printer(request, p, browsers, report.printers[p], log);
        if (request.events.printer_finished) request.events.printer_finished(p, report.printers[p]);
        if (report.printers[p].result == PrinterResult::stopped) break;
    }
    report.ended = std::chrono::system_clock::now();
    return report;
}

}  // namespace automation

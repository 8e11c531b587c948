/*
 * Turns a request and its printers' outcomes into the Korean lines shown by every front end: the
 * run's opening lines, one failure line and one summary line per printer, and the texts for giving
 * up. Whether a failure line leads with the printer's address depends on the stored exception's
 * type, which is read by rethrowing it. The classified text does not decide this.
 */
#include "automation/run_narration.h"

#include <cstdio>

#include "automation/refusal.h"

namespace automation {

namespace {

// Rethrowing is how an exception_ptr's type is tested. No stored error, or any exception other
// than PrinterRefused, is not a refusal.
bool refused(const PrinterOutcome& printer) {
    if (!printer.error) return false;
    try {
        std::rethrow_exception(printer.error);
    } catch (const PrinterRefused&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void log_run_start(const RunRequest& request, common::UILogger& log) {
    std::string targets;
    // Puts ", " only between addresses: one printer gives "a", two give "a, b".
    for (const std::string& ip : request.printers) targets += (targets.empty() ? "" : ", ") + ip;
    log.log(request.check ? "========== 연결 확인 시작 ==========" : "========== 실행 시작 ==========");
    log.log("대상 프린터: " + targets);
    if (!request.check) log.log("등록 인원: " + std::to_string(request.users.size()) + "명");
}

std::string printer_failure_line(const PrinterOutcome& printer) {
    if (refused(printer)) return "❌ " + printer.ip + ": " + printer.failure;
    // A timeout gets its own prefix; every other failure goes through error_line.
    return printer.timed_out ? "❌ 타임아웃: " + printer.failure : error_line(printer.failure);
}

std::string error_line(const std::string& why) { return "❌ 오류: " + why; }

std::string people_count(std::size_t k, std::size_t n) {
    return std::to_string(k) + "/" + std::to_string(n) + "명";
}

std::string repeated_cause_text() {
    // Built from failures_before_giving_up, so the number in the text follows that constant.
    return "같은 이유로 " + std::to_string(failures_before_giving_up) + "번 연속 실패해";
}

std::string give_up_reason_text(const PrinterOutcome& printer) {
    return printer.give_up_reason == GiveUpReason::book_full ? "주소록이 가득 차" : repeated_cause_text();
}

std::string give_up_line(const PrinterOutcome& printer, std::size_t untried) {
    const std::string left = "이 프린터의 남은 항목 " + std::to_string(untried) + "개는 건너뜁니다";
    if (printer.give_up_reason == GiveUpReason::book_full)
        return "⚠️ 주소록이 가득 찼습니다: " + left;
    // The line for a repeated cause ends with the cause itself, taken from gave_up; the line for a
    // full book names no cause.
    return "⚠️ " + repeated_cause_text() + " " + left + ": " + printer.gave_up;
}

std::string check_passed_text(const PrinterOutcome& printer) {
    char seconds[32];
    // took.count() is divided by 1000 and shown to one decimal: 1234 gives "1.2".
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(printer.took.count()) / 1000.0);
    std::string text = std::string("로그인과 주소록 확인 완료 (") + seconds + "초)";
    if (!printer.certificate.empty()) text += ", 인증서 SHA-256 " + printer.certificate;
    return text;
}

std::string printer_summary(const PrinterOutcome& printer, bool check) {
    // A failed or unstarted printer reads the same in a check as in a registration. Every other
    // result falls through to the check text or the count line.
    switch (printer.result) {
        case PrinterResult::failed:
            return printer.ip + ": 실패 — " + printer.failure;
        case PrinterResult::not_started:
            return printer.ip + ": 중지로 시작 안 함";
        default:
            break;
    }
    if (check) return printer.ip + ": " + check_passed_text(printer);
    std::string line =
        printer.ip + ": " + people_count(printer.entries_on_printer(), printer.entries.size()) + " 등록";
    // A non-empty gave_up marks a give-up. The untried number is the count of not_attempted
    // entries.
    if (!printer.gave_up.empty())
        line += " (" + give_up_reason_text(printer) + " " +
                std::to_string(printer.count(EntryResult::not_attempted)) + "명 시도 안 함)";
    return line;
}

}  // namespace automation

// How a run ended, in its last log lines and its box.
#include <string>
#include <vector>

#include "automation/run_narration.h"
#include "ui/run_input.h"

namespace ui {

namespace {

using automation::EntryResult;
using automation::PrinterOutcome;
using automation::PrinterResult;

// Builds the box for a run on one printer. A failed printer gives an error box with the printer's
// failure text and no log line, and a stop gives an info box. Otherwise, any entry that failed or
// whose result is unknown turns the box into a warning that lists those entries' window rows.
RunOutcome one_printer(const RunInput& in, const PrinterOutcome& printer, common::UILogger& log) {
    const std::size_t n = in.request.users.size();
    const std::size_t registered = printer.count(EntryResult::registered);
    if (printer.result == PrinterResult::failed)
        return {BoxKind::error, printer.timed_out ? "타임아웃" : "오류", printer.failure};
    if (printer.stopped()) {
        log.log("⏹ 중지됨: " + automation::people_count(registered, n) + " 등록 (로그아웃 포함)");
        return {BoxKind::info, "중지",
                "중지되었습니다.\n등록: " + automation::people_count(registered, n) + "\n로그아웃까지 완료"};
    }
    std::string failed_rows;
    std::size_t failed = 0;
    // The loop stops at the shorter of entries and rows, so an entry with no matching row is not
    // counted. Rows are zero-based and shown plus one: failures in rows 0 and 4 read "1, 5".
    for (std::size_t i = 0; i < printer.entries.size() && i < in.rows.size(); ++i) {
        const EntryResult result = printer.entries[i].result;
        if (result != EntryResult::failed && result != EntryResult::unknown) continue;
        ++failed;
        failed_rows += (failed_rows.empty() ? "" : ", ") + std::to_string(in.rows[i] + 1);
    }
    if (failed == 0) {
        log.log("✅ 전체 완료 (로그아웃 포함)");
        return {
            BoxKind::info, "완료",
            "등록 완료!\n프린터: " + printer.ip + "\n인원: " + std::to_string(n) + "명\n로그아웃까지 완료"};
    }
    log.log("⚠️ 일부 실패: 등록 " + automation::people_count(registered, n) + ", 실패 " +
            std::to_string(failed) + "명 (로그아웃 포함)");
    std::string gave_up;
    // The note appears only when the printer recorded a reason for giving up. Its count is of the
    // entries never attempted.
    if (!printer.gave_up.empty())
        gave_up = '\n' + automation::give_up_reason_text(printer) + " 남은 " +
                  std::to_string(printer.count(EntryResult::not_attempted)) +
                  "명은 시도하지 않았습니다: " + printer.gave_up;
    return {BoxKind::warning, "일부 실패",
            "등록: " + automation::people_count(registered, n) + "\n실패: " + std::to_string(failed) +
                "명 (" + failed_rows + "행)" + gave_up + "\n로그아웃까지 완료"};
}

// Logs one summary line per printer in report order and joins them, one per line, ending with the
// logout line. The stop is checked before full registration, so a stopped run always gives the 중지
// box.
RunOutcome several_printers(const automation::RunReport& report, common::UILogger& log) {
    const std::vector<PrinterOutcome>& printers = report.printers;
    std::string lines;
    for (const PrinterOutcome& printer : printers) {
        const std::string line = automation::printer_summary(printer);
        log.log("결과: " + line);
        lines += line + "\n";
    }
    lines += "로그아웃까지 완료";
    if (report.stopped()) {
        log.log("⏹ 중지됨 (로그아웃 포함)");
        return {BoxKind::info, "중지", "중지되었습니다.\n" + lines};
    }
    if (report.registered_everywhere()) {
        log.log("✅ 전체 완료 (로그아웃 포함)");
        return {BoxKind::info, "완료", lines};
    }
    log.log("⚠️ 일부 실패 (로그아웃 포함)");
    return {BoxKind::warning, "일부 실패", lines};
}

}  // namespace

RunOutcome outcome_of(const RunInput& in, const automation::RunReport& report, common::UILogger& log) {
    // Exactly one printer gets the detailed box. Zero, or two or more, go to the per-printer
    // summary, which with zero printers holds only the logout line.
    if (report.printers.size() == 1) return one_printer(in, report.printers.front(), log);
    return several_printers(report, log);
}

}  // namespace ui

#pragma once

// What a run says and how its outcome reads, written once for every front end: the window shows it
// in its console and boxes, the console program on its streams.

#include <string>

#include "automation/engine.h"
#include "common/ui_logger.h"

namespace automation {

// The run's first lines: "========== 실행 시작 ==========", "대상 프린터: {ip}, {ip}…" and
// "등록 인원: {n}명"; for a check "========== 연결 확인 시작 ==========" and the printers.
void log_run_start(const RunRequest& request, common::UILogger& log);

// The line for a printer whose run a failure ended: "❌ 타임아웃: {text}" or "❌ 오류: {text}"; for a
// printer refused before anything was typed (PrinterRefused) "❌ {ip}: {text}".
std::string printer_failure_line(const PrinterOutcome& printer);

// The line for a failure no printer's outcome holds (a run that could not start at all, with no
// browser on this PC; a fault behind a button): "❌ 오류: {why}".
std::string error_line(const std::string& why);

// A stop asked for during a run, by a button or a console's Ctrl+C.
inline constexpr const char* stop_requested_line =
    "⏹ 중지 요청됨: 현재 항목을 마친 뒤 중지합니다";

// "{k}/{n}명".
std::string people_count(std::size_t k, std::size_t n);

// "같은 이유로 3번 연속 실패해": the reason for giving up on a cause that kept failing.
std::string repeated_cause_text();

// Why keep-going gave up on the printer's entries left, as every text on it begins its reason:
// repeated_cause_text(), or "주소록이 가득 차" for a full book.
std::string give_up_reason_text(const PrinterOutcome& printer);

// The line that says so, with `untried` entries left, after a warning sign: "같은 이유로 3번 연속 실패해 이
// 프린터의 남은 항목 {n}개는 건너뜁니다: {cause}", or "주소록이 가득 찼습니다: 이 프린터의 남은 항목 {n}개는
// 건너뜁니다".
std::string give_up_line(const PrinterOutcome& printer, std::size_t untried);

// "로그인과 주소록 확인 완료 ({s}초)", the seconds to one decimal; for an HTTPS printer followed by
// ", 인증서 SHA-256 {FP}".
std::string check_passed_text(const PrinterOutcome& printer);

// One line on how a printer's run ended: "{ip}: {k}/{n}명 등록" (with " ({reason} {m}명 시도 안 함)"
// when it gave up, the reason as give_up_reason_text), "{ip}: 실패 — {reason}" or "{ip}: 중지로 시작 안 함";
// for a check "{ip}: 로그인과 주소록 확인 완료 ({s}초)" in place of the first.
std::string printer_summary(const PrinterOutcome& printer, bool check = false);

}  // namespace automation

/*
 * Runs one printer's turn: when nothing is left to send outside a check it ends at once; otherwise
 * it picks the browsers, clears abandoned profiles, logs in through an AdminSession, sends the
 * entries unless this is a check, and logs out. The inner handler keeps the certificate
 * fingerprint and a diagnostic, then the outer one records any failure on the outcome.
 */
#include "automation/printer_turn.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>

#include "automation/admin_session.h"
#include "automation/browser_launch.h"
#include "automation/entry_sending.h"
#include "automation/run_narration.h"

namespace automation {

void run_printer_turn(const RunRequest& request, std::size_t printer,
                      const std::vector<SystemBrowser>& browsers, PrinterOutcome& outcome,
                      common::UILogger& log) {
    const auto started = std::chrono::steady_clock::now();
    const std::string& ip = request.printers[printer];
    try {
        // A check never takes this shortcut, since it logs in and out without sending; an outcome
        // with no entries at all also counts as all skipped (0 == 0).
        if (!request.check && outcome.count(EntryResult::skipped) == outcome.entries.size()) {
            log.log("주의: 이 프린터에 보낼 항목이 없습니다 (모두 등록됨)");
            outcome.result = PrinterResult::completed;
            return;
        }
        const std::vector<SystemBrowser> chosen = browsers_to_try(browsers);
        if (chosen.empty()) throw std::runtime_error(no_browser_text);
        sweep_abandoned_profiles(log);

        AdminSession session(chosen, request, ip, log);
        try {
            session.log_in();
            bool all_sent = true;
            if (!request.check) all_sent = send_entries(request, printer, session, outcome, log);
            // Copied on both paths, so a failure after the certificate was seen still records its
            // fingerprint.
            if (session.certificate()) outcome.certificate = session.certificate()->fingerprint;
            session.end();
            // send_entries returning false marks the turn stopped rather than failed.
            outcome.result = all_sent ? PrinterResult::completed : PrinterResult::stopped;
        } catch (...) {
            if (session.certificate()) outcome.certificate = session.certificate()->fingerprint;
            session.keep_diagnostic(std::current_exception(), outcome);
            // Rethrown so that the outer handler records it on the outcome.
            throw;
        }
    } catch (...) {
        outcome.fail(std::current_exception());
    }
    outcome.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (request.check && outcome.result == PrinterResult::completed)
        log.log("✅ " + ip + ": " + check_passed_text(outcome));
}

}  // namespace automation

// "연결 확인", the check that writes nothing, and "진단 정보 저장…", what the browser showed where a
// run or a check failed.
#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <exception>
#include <string>

#include "automation/diagnostic_file.h"
#include "automation/run_narration.h"
#include "common/secrets.h"
#include "common/text.h"
#include "platform/replace_file.h"
#include "ui/app.h"
#include "ui/run_guard.h"
#include "ui/text_entry.h"
#include "user_list/run_checks.h"

namespace ui {

namespace {

// The box's line for one printer: passed, failed as the run names it, or not begun.
std::string check_line(const automation::PrinterOutcome& printer) {
    // Only completed and failed get a mark. Any other result, such as a printer the run never
    // reached, shows the bare summary.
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

}  // namespace

// Replaces rather than adds to the kept diagnostics, so saving offers only what this report
// carried. The button is disabled when no printer brought one.
void App::keep_diagnostics(const automation::RunReport& report) {
    diagnostics_.clear();
    for (const automation::PrinterOutcome& printer : report.printers)
        if (printer.diagnostic) diagnostics_.push_back(*printer.diagnostic);
    diagnostics_button_->setEnabled(!diagnostics_.empty());
}

void App::on_check() {
    // While a run is going, a second click does nothing.
    if (running_) return;
    try {
        // Pending entry text is committed before any field is read.
        commit_text_input();
        std::vector<std::string> printers;
        for (const QString& ip : chosen_printers()) printers.push_back(common::trim(ip.toStdString()));
        // The same run_registration seam does the work; `.check = true` is what marks this request
        // as the connection check.
        automation::RunRequest request{.printers = printers,
                                       .admin_id = common::trim(admin_id_var->text().toStdString()),
                                       .admin_pw = admin_pw_var->text().toStdString(),
                                       .headful = headful_var->isChecked(),
                                       .check = true};
        // Validation comes before the run-start log line, so a rejected request only shows the
        // error box.
        if (const auto problem = user_list::check_problem(request.printers, request.admin_id)) {
            show_error("오류", *problem);
            return;
        }
        // Only failures are logged as each printer finishes; passes appear only in the closing
        // summary box.
        request.events.printer_finished = [this](std::size_t, const automation::PrinterOutcome& printer) {
            if (printer.result == automation::PrinterResult::failed)
                logger.log(automation::printer_failure_line(printer));
        };
        // The run reads stop_requested_ through this callback, so a stop asked for while it runs
        // is seen.
        request.stop_requested = [this] { return stop_requested_; };

        automation::log_run_start(request, logger);
        automation::RunReport report;
        {
            // The guard lives only inside this block, so whatever it holds for the run ends before
            // any result box appears.
            RunGuard guard(*this);
            try {
                report = seams_.run_registration(request, logger);
            } catch (const std::exception& e) {
                // The password is wiped on both the throwing path and the normal path below, once
                // run_registration has returned or thrown.
                common::wipe(request.admin_pw);
                logger.log(automation::cannot_start_line(e.what()));
                show_error("오류", e.what());
                return;
            }
            common::wipe(request.admin_pw);
        }
        // Diagnostics are kept before the boxes, so "진단 정보 저장…" is usable as soon as the result
        // shows.
        keep_diagnostics(report);
        std::string lines;
        bool all_passed = true;
        for (const automation::PrinterOutcome& printer : report.printers) {
            // Example: two printers give "line1\nline2", with no leading newline.
            lines += (lines.empty() ? "" : "\n") + check_line(printer);
            // An empty report leaves all_passed true and shows an empty info box.
            all_passed = all_passed && printer.result == automation::PrinterResult::completed;
        }
        // When a close was asked for during the run, the window closes instead of showing the
        // result.
        if (close_after_run_) {
            close();
        } else if (all_passed) {
            show_info("연결 확인", lines);
        } else {
            show_warning("연결 확인", lines);
        }
    } catch (const std::exception& e) {
        // Any other exception is logged and shown here instead of leaving the slot.
        logger.log(std::string("❌ 오류: ") + e.what());
        show_error("오류", e.what());
    }
}

// Asks for one file per kept diagnostic, in report order. A cancel (empty path) skips only that
// one, and a failed write shows an error and goes on with the next.
void App::save_diagnostics() {
    try {
        for (const automation::Diagnostic& diagnostic : diagnostics_) {
            const std::string name = automation::diagnostic_file_name(diagnostic);
            // When set, the seam replaces the system dialog.
            const std::string path = seams_.choose_diagnostic_file
                                         ? seams_.choose_diagnostic_file(name)
                                         : QFileDialog::getSaveFileName(
                                               this, QStringLiteral("진단 정보 저장"),
                                               QString::fromStdString(name), QStringLiteral("HTML (*.html)"))
                                               .toStdString();
            if (path.empty()) continue;
            // The UTF-8 text becomes a filesystem path, so folders with Korean names are written
            // correctly.
            const std::filesystem::path file = common::utf8_to_path(path);
            // A returned problem text means the write failed; nothing is logged then.
            if (const auto problem = platform::replace_file(file, automation::diagnostic_html(diagnostic))) {
                show_error("오류", "진단 정보를 저장하지 못했습니다: " + path + " (" + *problem + ")");
                continue;
            }
            logger.log("진단 정보 저장: " + common::path_to_utf8(file.filename()) + " (" +
                       diagnostic.printer + ")");
        }
    } catch (const std::exception& e) {
        logger.log(std::string("❌ 오류: ") + e.what());
        show_error("오류", e.what());
    }
}

}  // namespace ui

// The Run button: check the input, run the registration on the event thread, report the outcome.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <exception>
#include <optional>
#include <string>

#include "automation/run_narration.h"
#include "browser/idle.h"
#include "common/secrets.h"
#include "common/text.h"
#include "ui/app.h"
#include "ui/event_pump.h"
#include "ui/result_label.h"
#include "ui/run_guard.h"
#include "ui/run_input.h"
#include "ui/text_entry.h"
#include "user_list/entry_warnings.h"
#include "user_list/run_checks.h"

namespace ui {

void App::request_stop() {
    if (!running_ || stop_requested_) return;
    stop_requested_ = true;
    stop_button_->setEnabled(false);
    logger.log(automation::stop_requested_line);
}

RunOutcome App::run(const RunInput& in) {
    RunGuard guard(*this);
    mark_rows_before(in);
    const std::size_t n = in.users.size();
    progress_bar->setRange(0, static_cast<int>(in.request().entries_to_send()));
    progress_bar->setValue(0);
    progress_bar->setFormat(QStringLiteral("%v/%m"));

    std::size_t registered = 0;
    automation::RunRequest request = in.request();
    request.events.entry_started = [&](std::size_t, std::size_t i) {
        if (i < n) canvas->ensureWidgetVisible(rows[in.rows[i]].row_frame);
    };
    request.events.entry_finished = [&](std::size_t p, std::size_t i, const automation::EntryOutcome& entry) {
        if (i >= n) return;
        rows[in.rows[i]].result_label->set_mark(p, entry);
        if (entry.result == automation::EntryResult::registered)
            progress_bar->setValue(static_cast<int>(++registered));
    };
    request.events.printer_finished = [this](std::size_t, const automation::PrinterOutcome& printer) {
        if (printer.result == automation::PrinterResult::failed)
            logger.log(automation::printer_failure_line(printer));
    };
    request.stop_requested = [this] { return stop_requested_; };

    automation::log_run_start(request, logger);
    automation::RunReport report;
    // The run's own copy of the password goes with it, however it ends.
    struct Wipe {
        std::string& secret;
        ~Wipe() { common::wipe(secret); }
    } wipe{request.admin_pw};
    try {
        report = seams_.run_registration(request, logger);
    } catch (const std::exception& e) {
        // A request that could not start: no browser on this PC.
        logger.log(automation::cannot_start_line(e.what()));
        return {BoxKind::error, "오류", e.what()};
    } catch (...) {
        // Nothing in the run throws anything else; should it, it still must not end the program.
        logger.log("❌ 오류: 알 수 없는 오류");
        return {BoxKind::error, "오류", "알 수 없는 오류"};
    }
    mark_rows_after(in, report);
    update_save_results();
    keep_diagnostics(report);
    return outcome_of(in, report, logger);
}

void App::mark_rows_before(const RunInput& in) {
    if (results_printers_ != in.printers) {
        for (const RecipientRow& row : rows) row.result_label->clear();
        results_printers_ = in.printers;
    }
    // What this run sends starts unmarked; what it skips keeps its mark.
    for (std::size_t i = 0; i < in.users.size(); ++i) {
        ResultLabel* label = rows[in.rows[i]].result_label;
        std::vector<PrinterMark> marks = label->marks();
        if (marks.size() != in.printers.size()) marks.assign(in.printers.size(), {});
        for (std::size_t p = 0; p < in.printers.size(); ++p) {
            marks[p].ip = in.printers[p];
            if (!in.skips(p, i)) marks[p] = {in.printers[p], {}, false};
        }
        label->set_marks(std::move(marks));
    }
    update_save_results();
}

void App::mark_rows_after(const RunInput& in, const automation::RunReport& report) {
    for (std::size_t p = 0; p < report.printers.size(); ++p) {
        const automation::PrinterOutcome& printer = report.printers[p];
        const bool stopped = printer.result == automation::PrinterResult::stopped ||
                             printer.result == automation::PrinterResult::not_started;
        for (std::size_t i = 0; i < printer.entries.size() && i < in.rows.size(); ++i) {
            if (printer.entries[i].result == automation::EntryResult::not_attempted)
                rows[in.rows[i]].result_label->set_mark(p, printer.entries[i], stopped);
        }
    }
}

bool App::choose_rows_to_send(RunInput& in) {
    const std::size_t printers = in.printers.size();
    in.skip.assign(printers, std::vector<bool>(in.users.size(), false));
    std::size_t marked = 0;
    std::size_t to_check = 0;
    for (std::size_t row : in.rows) {
        marked += rows[row].result_label->registered_anywhere();
        to_check += rows[row].result_label->needs_check();
    }
    if (marked == 0) return true;

    std::string text =
        "이미 등록된 " + std::to_string(marked) + "명이 있습니다.\n이미 등록된 항목은 건너뛸까요?";
    if (to_check > 0) text += "\n'확인 필요' " + std::to_string(to_check) + "명은 다시 보냅니다.";
    const std::string answer = ask("확인", text, {"건너뛰기", "모두 등록", "취소"}, "건너뛰기");
    if (answer == "모두 등록") return true;
    if (answer != "건너뛰기") return false;

    // On each printer, what is stored there; the marks are those of these printers.
    bool any_to_send = false;
    for (std::size_t p = 0; p < printers; ++p) {
        for (std::size_t i = 0; i < in.users.size(); ++i) {
            in.skip[p][i] = rows[in.rows[i]].result_label->registered_on(p);
            any_to_send = any_to_send || !in.skip[p][i];
        }
    }
    if (!any_to_send) {
        show_info("완료", "등록할 새 항목이 없습니다.");
        return false;
    }
    if (printers == 1) {
        // One printer: the run is given only what it sends, as its count says.
        RunInput unmarked = in;
        unmarked.users.clear();
        unmarked.rows.clear();
        for (std::size_t i = 0; i < in.users.size(); ++i) {
            if (in.skips(0, i)) continue;
            unmarked.users.push_back(in.users[i]);
            unmarked.rows.push_back(in.rows[i]);
        }
        unmarked.skip.clear();
        in = std::move(unmarked);
    }
    return true;
}

namespace {

// What is sent somewhere, with the row numbers the user sees: only that counts for the questions.
user_list::SentEntries sent_entries_of(const RunInput& in) {
    std::vector<std::size_t> row_numbers;
    for (std::size_t row : in.rows) row_numbers.push_back(row + 1);
    return user_list::sent_entries(in.request(), row_numbers);
}

}  // namespace

bool App::accept_entry_warnings(const RunInput& in) {
    const user_list::SentEntries sent = sent_entries_of(in);
    const std::vector<user_list::EntryWarning> warnings = user_list::entry_warnings(sent.users);
    if (warnings.empty()) return true;
    const std::string text =
        user_list::entry_warnings_text(warnings, sent.row_numbers) + "\n그래도 실행할까요?";
    // The printer may refuse or cut them: sending them anyway is a choice, not Enter's.
    return ask("확인", text, {"예", "아니요"}, "아니요") == "예";
}

bool App::accept_duplicate_emails(const RunInput& in) {
    const user_list::SentEntries sent = sent_entries_of(in);
    const std::optional<user_list::DuplicateEmail> duplicate = user_list::first_duplicate_email(sent.users);
    if (!duplicate) return true;
    const std::string text =
        user_list::duplicate_email_text(*duplicate, sent.row_numbers) + "\n그래도 실행할까요?";
    // A duplicate is more often a slip than a wish: Enter does not send it.
    return ask("확인", text, {"예", "아니요"}, "아니요") == "예";
}

void App::on_run() {
    if (running_) return;
    // A slot must never throw: Qt would end the program, and the user's rows with it.
    try {
        commit_text_input();
        Collected collected = collect_rows();
        RunInput in;
        for (const QString& ip : chosen_printers()) in.printers.push_back(common::trim(ip.toStdString()));
        in.admin_id = common::trim(admin_id_var->text().toStdString());
        in.admin_pw = admin_pw_var->text().toStdString();
        in.users = std::move(collected.users);
        in.rows = std::move(collected.rows);
        in.headful = headful_var->isChecked();
        in.keep_going = keep_going_var->isChecked();
        std::vector<std::size_t> row_numbers;
        for (std::size_t row : in.rows) row_numbers.push_back(row + 1);
        if (const std::optional<std::string> problem =
                user_list::input_problem(in.printers, in.admin_id, in.users, row_numbers)) {
            show_error("오류", *problem);
            return;
        }
        if (!choose_rows_to_send(in) || !accept_duplicate_emails(in) || !accept_entry_warnings(in)) return;

        const RunOutcome outcome = run(in);
        common::wipe(in.admin_pw);
        if (close_after_run_) {
            // Asked during the run: everything the box would say is in the log already.
            close();
        } else if (outcome.kind == BoxKind::info) {
            show_info(outcome.title, outcome.text);
        } else if (outcome.kind == BoxKind::warning) {
            show_warning(outcome.title, outcome.text);
        } else {
            show_error(outcome.title, outcome.text);
        }
    } catch (...) {
    }
}

}  // namespace ui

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

#include "browser/idle.h"
#include "common/text.h"
#include "ui/app.h"
#include "ui/event_pump.h"
#include "ui/result_label.h"
#include "ui/text_entry.h"
#include "user_list/run_checks.h"

namespace ui {

struct RunInput {
    std::string ip;
    std::string admin_id;
    std::string admin_pw;
    common::UserList users;
    std::vector<std::size_t> rows;  // the index in App::rows of each user
    bool headful;
};

struct RunOutcome {
    bool ok;
    std::string title;
    std::string text;
};

namespace {

std::string count_of(std::size_t k, std::size_t n) {
    return std::to_string(k) + "/" + std::to_string(n) + "명";
}

}  // namespace

// For the length of a run the window takes no input but a stop, and it keeps painting through the
// browser's waits.
class App::RunGuard {
public:
    explicit RunGuard(App& app) : app_(app), focus_(QApplication::focusWidget()) {
        app_.running_ = true;
        app_.stop_requested_ = false;
        app_.close_after_run_ = false;
        for (QWidget* widget : app_.run_disables_) widget->setEnabled(false);
        app_.stop_button_->setEnabled(true);
        browser::set_idle_hook(process_all_events);
    }

    ~RunGuard() {
        browser::set_idle_hook(nullptr);
        app_.stop_button_->setEnabled(false);
        drop_queued_input();
        for (QWidget* widget : app_.run_disables_) widget->setEnabled(true);
        if (focus_) focus_->setFocus();
        app_.running_ = false;
    }

    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    // Clicks and keys still queued from the run fall on disabled widgets now; delivered later, a
    // click on Run would start a second run. The X11 event source holds input it was told to skip
    // until it is woken, hence the wake-up.
    static void drop_queued_input() {
        if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher()) dispatcher->wakeUp();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }

    App& app_;
    QPointer<QWidget> focus_;
};

void App::request_stop() {
    if (!running_ || stop_requested_) return;
    stop_requested_ = true;
    stop_button_->setEnabled(false);
    logger.log("⏹ 중지 요청됨: 현재 항목을 마친 뒤 중지합니다");
}

RunOutcome App::run(const RunInput& in) {
    RunGuard guard(*this);
    const std::size_t n = in.users.size();
    for (std::size_t row : in.rows) rows[row].result_label->set_result(RowResult::none);
    results_printer_ = QString::fromStdString(in.ip);
    progress_bar->setRange(0, static_cast<int>(n));
    progress_bar->setValue(0);
    progress_bar->setFormat(QStringLiteral("%v/%m"));

    std::size_t registered = 0;
    automation::RunRequest request{.printers = {in.ip},
                                   .admin_id = in.admin_id,
                                   .admin_pw = in.admin_pw,
                                   .users = in.users,
                                   .headful = in.headful};
    request.events.entry_started = [&](std::size_t, std::size_t i) {
        if (i < n) canvas->ensureWidgetVisible(rows[in.rows[i]].row_frame);
    };
    request.events.entry_finished = [&](std::size_t, std::size_t i, const automation::EntryOutcome& entry) {
        if (i >= n) return;
        ResultLabel* label = rows[in.rows[i]].result_label;
        if (entry.result == automation::EntryResult::registered) {
            label->set_result(RowResult::registered);
            progress_bar->setValue(static_cast<int>(++registered));
        } else {
            label->set_result(RowResult::failed, QString::fromStdString(entry.message));
        }
    };
    request.events.printer_finished = [this](std::size_t, const automation::PrinterOutcome& printer) {
        if (printer.result != automation::PrinterResult::failed) return;
        logger.log((printer.timed_out ? "❌ 타임아웃: " : "❌ 오류: ") + printer.failure);
    };
    request.stop_requested = [this] { return stop_requested_; };

    logger.log("========== 실행 시작 ==========");
    logger.log("대상 프린터: " + in.ip);
    logger.log("등록 인원: " + std::to_string(n) + "명");
    automation::RunReport report;
    try {
        report = seams_.run_registration(request, logger);
    } catch (const std::exception& e) {
        // A request that could not start: no browser on this PC.
        logger.log(std::string("❌ 오류: ") + e.what());
        return {false, "오류", e.what()};
    } catch (...) {
        // Nothing in the run throws anything else; should it, it still must not end the program.
        logger.log("❌ 오류: 알 수 없는 오류");
        return {false, "오류", "알 수 없는 오류"};
    }
    const automation::PrinterOutcome& printer = report.printers.at(0);
    switch (printer.result) {
        case automation::PrinterResult::completed:
            logger.log("✅ 전체 완료 (로그아웃 포함)");
            return {
                true, "완료",
                "등록 완료!\n프린터: " + in.ip + "\n인원: " + std::to_string(n) + "명\n로그아웃까지 완료"};
        case automation::PrinterResult::failed:
            return {false, printer.timed_out ? "타임아웃" : "오류", printer.failure};
        default:
            logger.log("⏹ 중지됨: " + count_of(registered, n) + " 등록 (로그아웃 포함)");
            return {true, "중지",
                    "중지되었습니다.\n등록: " + count_of(registered, n) + "\n로그아웃까지 완료"};
    }
}

bool App::choose_rows_to_send(RunInput& in) {
    std::size_t marked = 0;
    for (std::size_t row : in.rows) marked += rows[row].result_label->result() == RowResult::registered;
    if (marked == 0) return true;

    const std::string answer = ask(
        "확인", "이미 등록된 " + std::to_string(marked) + "명이 있습니다.\n이미 등록된 항목은 건너뛸까요?",
        {"건너뛰기", "모두 등록", "취소"}, "건너뛰기");
    if (answer == "모두 등록") return true;
    if (answer != "건너뛰기") return false;
    RunInput unmarked = in;
    unmarked.users.clear();
    unmarked.rows.clear();
    for (std::size_t i = 0; i < in.users.size(); ++i) {
        if (rows[in.rows[i]].result_label->result() == RowResult::registered) continue;
        unmarked.users.push_back(in.users[i]);
        unmarked.rows.push_back(in.rows[i]);
    }
    if (unmarked.users.empty()) {
        show_info("완료", "등록할 새 항목이 없습니다.");
        return false;
    }
    in = std::move(unmarked);
    return true;
}

bool App::accept_duplicate_emails(const RunInput& in) {
    const std::optional<user_list::DuplicateEmail> duplicate = user_list::first_duplicate_email(in.users);
    if (!duplicate) return true;
    std::string numbers;
    for (std::size_t i : duplicate->indexes)
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(in.rows[i] + 1);
    const std::string text =
        "같은 이메일이 두 번 이상 있습니다: " + duplicate->email + " (" + numbers + "행)\n그래도 실행할까요?";
    // A duplicate is more often a slip than a wish: Enter does not send it.
    return ask("확인", text, {"예", "아니요"}, "아니요") == "예";
}

void App::on_run() {
    if (running_) return;
    // A slot must never throw: Qt would end the program, and the user's rows with it.
    try {
        commit_text_input();
        Collected collected = collect_rows();
        RunInput in{common::trim(chosen_ip().toStdString()),
                    common::trim(admin_id_var->text().toStdString()),
                    admin_pw_var->text().toStdString(),
                    std::move(collected.users),
                    std::move(collected.rows),
                    headful_var->isChecked()};
        if (const std::optional<std::string> problem =
                user_list::input_problem({in.ip}, in.admin_id, in.users)) {
            show_error("오류", *problem);
            return;
        }
        if (!choose_rows_to_send(in) || !accept_duplicate_emails(in)) return;

        const RunOutcome outcome = run(in);
        if (close_after_run_) {
            // Asked during the run: everything the box would say is in the log already.
            close();
        } else if (outcome.ok) {
            show_info(outcome.title, outcome.text);
        } else {
            show_error(outcome.title, outcome.text);
        }
    } catch (...) {
    }
}

}  // namespace ui

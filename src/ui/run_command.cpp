// The Run button: check the input, run the registration on the event thread, report the outcome.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>
#include <string>

#include "browser/errors.h"
#include "browser/idle.h"
#include "common/text.h"
#include "ui/app.h"
#include "ui/event_pump.h"
#include "ui/text_entry.h"

namespace ui {

struct RunInput {
    std::string ip;
    std::string admin_id;
    std::string admin_pw;
    common::UserList users;
    bool headful;
};

struct RunOutcome {
    bool ok;
    std::string title;
    std::string text;
};

namespace {

// The first rule the input breaks, as the error box says it.
std::optional<std::string> input_problem(const RunInput& in) {
    if (in.ip.empty()) return "프린터 IP를 선택하세요.";
    if (in.admin_id.empty()) return "관리자 ID를 입력하세요.";
    if (in.users.empty()) return "등록할 사용자(이름/이메일)를 1명 이상 입력하세요.";
    for (const common::UserEntry& user : in.users) {
        if (user.name.empty()) return "이름이 비어있는 항목이 있습니다.";
        if (user.email.find('@') == std::string::npos) return "이메일이 이상합니다: " + user.email;
    }
    return std::nullopt;
}

}  // namespace

// For the length of a run the window takes no input and cannot be closed, and it keeps painting
// through the browser's waits.
class App::RunGuard {
public:
    explicit RunGuard(App& app) : app_(app), focus_(QApplication::focusWidget()) {
        app_.running_ = true;
        for (QWidget* bar : app_.input_bars_) bar->setEnabled(false);
        browser::set_idle_hook(process_non_input_events);
    }

    ~RunGuard() {
        browser::set_idle_hook(nullptr);
        drop_queued_input();
        for (QWidget* bar : app_.input_bars_) bar->setEnabled(true);
        if (focus_) focus_->setFocus();
        app_.running_ = false;
    }

    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    // Clicks and keys made during the run wait in the window system's queue. Delivered now, they fall
    // on disabled widgets; delivered later, a click on Run would start a second run. The X11 event
    // source holds input it was told to skip until it is woken, hence the wake-up.
    static void drop_queued_input() {
        if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher()) dispatcher->wakeUp();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }

    App& app_;
    QPointer<QWidget> focus_;
};

RunOutcome App::run(const RunInput& in) {
    RunGuard guard(*this);
    const std::string count = std::to_string(in.users.size());
    logger.log("========== 실행 시작 ==========");
    logger.log("대상 프린터: " + in.ip);
    logger.log("등록 인원: " + count + "명");
    try {
        seams_.run_register(in.ip, in.admin_id, in.admin_pw, in.users, in.headful, logger);
        logger.log("✅ 전체 완료 (로그아웃 포함)");
        return {true, "완료", "등록 완료!\n프린터: " + in.ip + "\n인원: " + count + "명\n로그아웃까지 완료"};
    } catch (const browser::TimeoutError& te) {
        logger.log(std::string("❌ 타임아웃: ") + te.what());
        return {false, "타임아웃", te.what()};
    } catch (const std::exception& e) {
        logger.log(std::string("❌ 오류: ") + e.what());
        return {false, "오류", e.what()};
    } catch (...) {
        // Nothing in the run throws anything else; should it, it still must not end the program.
        const std::string text = "알 수 없는 오류";
        logger.log("❌ 오류: " + text);
        return {false, "오류", text};
    }
}

void App::on_run() {
    if (running_) return;
    // A slot must never throw: Qt would end the program, and the user's rows with it.
    try {
        commit_text_input();
        const RunInput in{common::trim(chosen_ip().toStdString()),
                          common::trim(admin_id_var->text().toStdString()),
                          admin_pw_var->text().toStdString(), collect_users(), headful_var->isChecked()};
        if (const std::optional<std::string> problem = input_problem(in)) {
            show_error("오류", *problem);
            return;
        }

        const RunOutcome outcome = run(in);
        if (outcome.ok) {
            show_info(outcome.title, outcome.text);
        } else {
            show_error(outcome.title, outcome.text);
        }
    } catch (...) {
    }
}

}  // namespace ui

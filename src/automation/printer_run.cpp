#include "automation/printer_run.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "automation/browser_launch.h"
#include "automation/diagnostic_capture.h"
#include "automation/fallback.h"
#include "automation/printer_navigation.h"
#include "automation/printer_screen.h"
#include "automation/recipient_wizard.h"
#include "automation/run_narration.h"
#include "browser/driver.h"
#include "browser/errors.h"
#include "browser/profiles.h"
#include "common/text.h"

namespace automation {

namespace {

// The failure's text; "알 수 없는 오류" for what is no std::exception.
std::string failure_text(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "알 수 없는 오류";
    }
}

// Marks `outcome` failed by `failure`: its text, whether it was a time-out, and the failure itself.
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

// A profile left on disk holds the printer's session cookie: the administrator must hear of it.
void warn_unremoved(common::UILogger& log, const std::vector<std::filesystem::path>& profiles) {
    for (const auto& profile : profiles)
        log.log("주의: 임시 프로필을 지우지 못했습니다: " + common::path_to_utf8(profile));
}

// Stops the driver however the run ends, and says which profiles stayed.
class DriverStop {
public:
    DriverStop(browser::Driver& driver, common::UILogger& log) : driver_(driver), log_(log) {}
    DriverStop(const DriverStop&) = delete;
    DriverStop& operator=(const DriverStop&) = delete;
    // On the way out of a failed run: the failure goes on whatever the log does.
    ~DriverStop() {
        try {
            (*this)();
        } catch (...) {
        }
    }
    void operator()() const { warn_unremoved(log_, driver_.stop()); }

private:
    browser::Driver& driver_;
    common::UILogger& log_;
};

// The browser of one printer's run, and, once log_in() has returned, the printer's session with
// its address book open. Leaving its scope in any way ends the browser and removes its profile.
class PrinterSession {
public:
    // `browsers`: the first to try and the one of another kind for when it cannot be driven.
    PrinterSession(const std::vector<SystemBrowser>& browsers, const RunRequest& request,
                   const std::string& ip, common::UILogger& log)
        : request_(request),
          ip_(ip),
          log_(log),
          stop_driver_(driver_, log),
          run_(open_run_browser(driver_, browsers, request.headful, log)) {
        run_.page.on_dialog([](browser::Dialog& dialog) { dialog.dismiss(); });
    }

    void log_in() {
        frames_ = ricoh_login_navigate(run_.page, log_, ip_, request_.admin_id, request_.admin_pw);
    }

    const browser::FrameLocator& work_frame() const { return frames_->work_frame; }

    // Back to a ready list after a failure left the work frame on a page no model describes:
    // out, if the printer still offers that, and in again as the run began.
    void log_in_again() {
        log_.log("주의: 주소록으로 돌아가기 위해 다시 로그인합니다");
        if (offers_logout()) ricoh_logout(frames_->header_frame, log_);
        log_in();
    }

    void end() {
        ricoh_logout(frames_->header_frame, log_);
        run_.context.close();
        run_.browser.close();
        stop_driver_();
    }

    // What the page shows after `failure`, kept in `outcome` unless it holds one already. Never
    // fails: a diagnostic only explains a failure that goes on either way.
    void keep_diagnostic(const std::exception_ptr& failure, PrinterOutcome& outcome) {
        if (outcome.diagnostic) return;
        DiagnosticSecrets secrets{
            .admin_id = request_.admin_id, .admin_pw = request_.admin_pw, .own_emails = {}};
        for (const common::UserEntry& user : request_.users)
            secrets.own_emails.push_back(common::trim(user.email));
        try {
            outcome.diagnostic =
                capture_diagnostic(run_.browser, run_.page, ip_, failure, log_.lines(), secrets);
        } catch (const std::exception& e) {
            log_.log(std::string("주의: 진단 정보를 모으지 못했습니다: ") + e.what());
        }
    }

private:
    bool offers_logout() const {
        bool offered = false;
        try_step([&] { offered = frames_->header_frame.get_by_role("link", "로그아웃").is_visible(); });
        return offered;
    }

    const RunRequest& request_;
    const std::string& ip_;
    common::UILogger& log_;
    browser::Driver driver_;
    DriverStop stop_driver_;
    RunBrowser run_;
    std::optional<PrinterFrames> frames_;
};

// An operation or time-out failure of one entry. Not a browser that has gone, nor a printer that
// has (its page no longer loads): logging in again cannot work then. Nor a fault of the program.
bool can_go_past(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const browser::Error& e) {
        return !browser::is_gone(e) && e.kind() != browser::ErrorKind::navigation;
    } catch (const std::runtime_error&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::string count_of(std::size_t k, std::size_t n) {
    return std::to_string(k) + "/" + std::to_string(n) + "명";
}

// What makes two failures the same cause: their kind and the first line of their text.
std::string cause_of(const std::exception_ptr& failure) {
    const std::string text = failure_text(failure);
    return failure_kind_text(failure) + "\n" + text.substr(0, text.find('\n'));
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The entries of one printer's run, in order, on an open session.
class EntryLoop {
public:
    EntryLoop(const RunRequest& request, std::size_t printer, PrinterOutcome& outcome, common::UILogger& log)
        : request_(request), printer_(printer), outcome_(outcome), log_(log) {
        for (const EntryOutcome& entry : outcome.entries) to_send_ += entry.result != EntryResult::skipped;
    }

    // Every entry but the skipped ones, unless a stop comes first (false then) or the same cause
    // keeps failing them.
    bool run(PrinterSession& session) {
        for (std::size_t i = 0; i < outcome_.entries.size(); ++i) {
            if (outcome_.entries[i].result == EntryResult::skipped) continue;
            if (request_.stop_requested && request_.stop_requested()) {
                log_.log("⏹ 중지 요청: " + count_of(registered_, to_send_) + " 등록 후 중지");
                return false;
            }
            if (request_.events.entry_started) request_.events.entry_started(printer_, i);
            if (register_entry(session, i)) refresh(session, i);
            if (!outcome_.gave_up.empty()) {
                give_up_after(i);
                break;
            }
        }
        return true;
    }

private:
    // Whether the entry was stored; a failure past which the run may go was handled.
    bool register_entry(PrinterSession& session, std::size_t i) {
        const common::UserEntry& user = request_.users[i];
        bool confirm_clicked = false;
        try {
            with_printer_screen(session.work_frame(), [&] {
                add_email_recipient(session.work_frame(), log_, common::trim(user.name),
                                    common::trim(user.email), &confirm_clicked);
            });
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            finish(i, {confirm_clicked ? EntryResult::unknown : EntryResult::failed, failure_text(failure)});
            go_past(session, failure, std::to_string(i + 1) + "번째 항목 실패");
            return false;
        }
        ++registered_;
        repeated_ = 0;
        finish(i, {EntryResult::registered, {}});
        return true;
    }

    void refresh(PrinterSession& session, std::size_t i) {
        try {
            with_printer_screen(session.work_frame(), [&] {
                click_refresh_and_wait(session.work_frame(), log_, timeouts::list_ready);
            });
        } catch (...) {
            go_past(session, std::current_exception(),
                    std::to_string(i + 1) + "번째 항목 등록 후 새로 고침 실패");
        }
    }

    // Passes `failure` on unless the run is to keep going past it; then gets back to the list,
    // unless this cause failed the entries before it too.
    void go_past(PrinterSession& session, const std::exception_ptr& failure, const std::string& what) {
        if (!request_.keep_going || !can_go_past(failure)) std::rethrow_exception(failure);
        session.keep_diagnostic(failure, outcome_);
        const std::string cause = cause_of(failure);
        repeated_ = cause == last_cause_ ? repeated_ + 1 : 1;
        last_cause_ = cause;
        if (repeated_ >= failures_before_giving_up) {
            outcome_.gave_up = first_line(failure_text(failure));
            return;
        }
        log_.log("⚠️ " + what + ", 주소록으로 돌아가 계속: " + failure_text(failure));
        session.log_in_again();
    }

    // The entries after `last` that were still to be sent are not tried.
    void give_up_after(std::size_t last) {
        std::size_t untried = 0;
        for (std::size_t i = last + 1; i < outcome_.entries.size(); ++i) {
            if (outcome_.entries[i].result != EntryResult::not_attempted) continue;
            outcome_.entries[i].message = "같은 이유로 " + std::to_string(failures_before_giving_up) +
                                          "번 연속 실패해 시도 안 함: " + outcome_.gave_up;
            ++untried;
        }
        log_.log("⚠️ 같은 이유로 " + std::to_string(failures_before_giving_up) +
                 "번 연속 실패해 이 프린터의 남은 항목 " + std::to_string(untried) +
                 "개는 건너뜁니다: " + outcome_.gave_up);
    }

    void finish(std::size_t i, EntryOutcome entry) {
        entry.at = std::chrono::system_clock::now();
        outcome_.entries[i] = entry;
        if (request_.events.entry_finished) request_.events.entry_finished(printer_, i, outcome_.entries[i]);
    }

    const RunRequest& request_;
    const std::size_t printer_;
    PrinterOutcome& outcome_;
    common::UILogger& log_;
    std::size_t to_send_ = 0;
    std::size_t registered_ = 0;
    std::string last_cause_;  // of the last failure, and how many in a row failed so
    int repeated_ = 0;
};

}  // namespace

void run_on_printer(const RunRequest& request, std::size_t printer,
                    const std::vector<SystemBrowser>& browsers, PrinterOutcome& outcome,
                    common::UILogger& upstream) {
    const auto started = std::chrono::steady_clock::now();
    common::UILogger log(upstream, {});
    const std::string& ip = request.printers[printer];
    try {
        if (!request.check &&
            std::none_of(outcome.entries.begin(), outcome.entries.end(),
                         [](const EntryOutcome& entry) { return entry.result != EntryResult::skipped; })) {
            log.log("주의: 이 프린터에 보낼 항목이 없습니다 (모두 등록됨)");
            outcome.result = PrinterResult::completed;
            return;
        }
        const std::vector<SystemBrowser> chosen = browsers_to_try(browsers);
        if (chosen.empty()) throw std::runtime_error(no_browser_text);
        // Earlier runs that ended without their clean-up (a crash, a kill) left their profiles.
        warn_unremoved(log, browser::remove_abandoned_profiles());

        PrinterSession session(chosen, request, ip, log);
        try {
            session.log_in();
            bool all_sent = true;
            if (!request.check) all_sent = EntryLoop(request, printer, outcome, log).run(session);
            session.end();
            outcome.result = all_sent ? PrinterResult::completed : PrinterResult::stopped;
        } catch (...) {
            session.keep_diagnostic(std::current_exception(), outcome);
            throw;
        }
    } catch (...) {
        set_failure(outcome, std::current_exception());
    }
    outcome.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (request.check && outcome.result == PrinterResult::completed)
        log.log("✅ " + ip + ": " + check_passed_text(outcome));
}

}  // namespace automation

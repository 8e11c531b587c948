/*
 * Runs one administrator session on a printer. The constructor launches a browser through
 * open_run_browser, with the pins for this request. log_in opens the main page and logs in; when
 * the browser refuses the certificate, it settles it once and logs in again in a relaunched
 * browser. end logs out, closes the browser and stops the driver. Members are destroyed in reverse
 * order, so run_ goes before stop_driver_, whose destructor stops driver_ even when the session is
 * left by an exception. frames_ is set only by a successful login, so log_in_again, end and
 * offers_logout need log_in to have returned first.
 */
#include "automation/admin_session.h"

#include <filesystem>

#include "automation/diagnostic_capture.h"
#include "automation/fallback.h"
#include "automation/printer_certificate.h"
#include "automation/printer_url.h"
#include "browser/profiles.h"
#include "common/text.h"

namespace automation {

namespace {

// A profile left on disk holds the printer's session cookie: the administrator must hear of it.
void warn_unremoved(common::UILogger& log, const std::vector<std::filesystem::path>& profiles) {
    for (const auto& profile : profiles)
        log.log("주의: 임시 프로필을 지우지 못했습니다: " + common::path_to_utf8(profile));
}

DiagnosticSecrets secrets_of(const RunRequest& request) {
    // Each address is trimmed of surrounding whitespace, so these are the forms the diagnostic
    // redaction keeps unmasked as the run's own.
    DiagnosticSecrets secrets{.admin_id = request.admin_id, .admin_pw = request.admin_pw, .own_emails = {}};
    for (const common::UserEntry& user : request.users)
        secrets.own_emails.push_back(common::trim(user.email));
    return secrets;
}

}  // namespace

void sweep_abandoned_profiles(common::UILogger& log) {
    warn_unremoved(log, browser::remove_abandoned_profiles());
}

// A destructor may run while an exception unwinds, and a second exception escaping it would call
// std::terminate, so any failure of the stop is swallowed.
AdminSession::DriverStop::~DriverStop() {
    try {
        (*this)();
    } catch (...) {
    }
}

void AdminSession::DriverStop::operator()() const { warn_unremoved(log_, driver_.stop()); }

AdminSession::AdminSession(const std::vector<SystemBrowser>& browsers, const RunRequest& request,
                           const std::string& ip, common::UILogger& log)
    : browsers_(browsers),
      request_(request),
      secrets_(secrets_of(request)),
      ip_(ip),
      log_(log),
      stop_driver_(driver_, log),
      run_(open_run_browser(driver_, browsers, request.headful, log, pins_for(request, ip))) {
    // An open dialog would stop the page from going on, so every one is dismissed.
    run_.page.on_dialog([](browser::Dialog& dialog) { dialog.dismiss(); });
}

void AdminSession::log_in() {
    try {
        open_and_log_in();
    } catch (const browser::NavigationError& e) {
        // Only the first certificate refusal is settled. Once settled_ is set, for the rest of the
        // session, a later refusal passes on like any other navigation error.
        if (settled_ || !is_certificate_refusal(e)) throw;
        settled_ = settle_refused_certificate(run_.browser, request_, ip_, certificate_, log_);
        // The relaunched browser takes only the settled pin, not the pins_for(request, ip) the
        // constructor gave.
        relaunch(settled_->public_key_pin);
        open_and_log_in();
    }
}

void AdminSession::open_and_log_in() {
    frames_ = ricoh_login_navigate(
        run_.page, log_, ip_, request_.admin_id, request_.admin_pw, secrets_.own_emails, [this] {
            // Only a certificate actually reported replaces certificate_, so one recorded from a
            // refusal stays when the pages bring none.
            if (auto served = check_served_certificate(run_.page, request_, ip_, settled_, log_))
                certificate_ = served;
        });
}

void AdminSession::relaunch(const std::string& pin) {
    log_.log("인증서를 신뢰한 브라우저를 다시 시작합니다");
    run_.context.close();
    run_.browser.close();
    // The old context and browser are closed first; the new page needs its own dialog handler, set
    // on the next line.
    run_ = open_run_browser(driver_, browsers_, request_.headful, log_, {pin});
    run_.page.on_dialog([](browser::Dialog& dialog) { dialog.dismiss(); });
}

void AdminSession::log_in_again() {
    log_.log("주의: 주소록으로 돌아가기 위해 다시 로그인합니다");
    // The logout is tried only when the header frame still shows the logout link; otherwise the
    // session goes straight to log_in.
    if (offers_logout()) ricoh_logout(frames_->header_frame, log_);
    log_in();
}

void AdminSession::end() {
    ricoh_logout(frames_->header_frame, log_);
    run_.context.close();
    run_.browser.close();
    // The DriverStop destructor calls the same stop again when the session leaves scope.
    stop_driver_();
}

void AdminSession::keep_diagnostic(const std::exception_ptr& failure, PrinterOutcome& outcome) {
    // The first diagnostic of a printer's turn is the one kept; later failures add none.
    if (outcome.diagnostic) return;
    try {
        outcome.diagnostic =
            capture_diagnostic(run_.browser, run_.page, ip_, failure, log_.lines(), secrets_);
        // Scheme and certificate come from the session's own state, not from the page.
        outcome.diagnostic->scheme = printer_url(ip_).scheme;
        outcome.diagnostic->certificate = certificate_;
    } catch (const std::exception& e) {
        log_.log(std::string("주의: 진단 정보를 모으지 못했습니다: ") + e.what());
    }
}

bool AdminSession::offers_logout() const {
    bool offered = false;
    try_step([&] { offered = frames_->header_frame.get_by_role("link", "로그아웃").is_visible(); });
    return offered;
}

}  // namespace automation

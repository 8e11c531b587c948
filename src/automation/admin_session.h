#pragma once

// The administrator's session on one printer, in a browser of its own: what a printer's turn
// (printer_turn.cpp) opens and ends, and what send_entries (entry_sending.h) works in. Internal to
// the engine.

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "automation/browser_discovery.h"
#include "automation/browser_launch.h"
#include "automation/diagnostic.h"
#include "automation/engine.h"
#include "automation/printer_navigation.h"
#include "browser/driver.h"
#include "common/ui_logger.h"
#include "platform/certificate.h"

namespace automation {

// Removes the profiles that earlier runs left when they ended without their clean-up (a crash, a
// kill), and names those that stay: each may hold a printer's session cookie.
void sweep_abandoned_profiles(common::UILogger& log);

// The browser of one printer's turn and, once log_in() has returned, the administrator's session
// with the address book open. Leaving its scope in any way ends the browser and removes its
// profile.
class AdminSession {
public:
    // `browsers`: the first to try and the one of another kind for when it cannot be driven
    // (browsers_to_try). Every dialog the printer's pages open is dismissed.
    AdminSession(const std::vector<SystemBrowser>& browsers, const RunRequest& request, const std::string& ip,
                 common::UILogger& log);

    // Opens the printer's main page, logs in and waits for a ready list (ricoh_login_navigate).
    // A certificate the browser refuses is looked at and, once trusted (printer_certificate.h),
    // pinned in a browser launched again for it, which then logs in.
    void log_in();

    // The printer's HTTPS certificate as its pages came with it, or as it presented it when
    // refused; none over HTTP or before the main page was opened.
    const std::optional<platform::CertificateFacts>& certificate() const { return certificate_; }

    const browser::FrameLocator& work_frame() const { return frames_->work_frame; }
    // What no quote of the printer's words and no diagnostic may show, and the run's own addresses.
    const DiagnosticSecrets& secrets() const { return secrets_; }

    // Back to a ready list after a failure left the work frame on a page no model describes:
    // out, if the printer still offers that, and in again as the turn began.
    void log_in_again();

    // Logs out, closes the browser and removes its profile.
    void end();

    // What the page shows after `failure`, kept in `outcome` unless it holds one already. Never
    // fails: a diagnostic only explains a failure that goes on either way.
    void keep_diagnostic(const std::exception_ptr& failure, PrinterOutcome& outcome);

private:
    // Stops the driver however the session ends, and names the profiles that stayed.
    class DriverStop {
    public:
        DriverStop(browser::Driver& driver, common::UILogger& log) : driver_(driver), log_(log) {}
        DriverStop(const DriverStop&) = delete;
        DriverStop& operator=(const DriverStop&) = delete;
        // On the way out of a failed turn: the failure goes on whatever the log does.
        ~DriverStop();
        void operator()() const;

    private:
        browser::Driver& driver_;
        common::UILogger& log_;
    };

    bool offers_logout() const;
    // Opens the printer's pages and logs in, checking the certificate they come with first.
    void open_and_log_in();
    // Ends the browser and launches another that takes the certificate with `pin`.
    void relaunch(const std::string& pin);

    const std::vector<SystemBrowser> browsers_;
    const RunRequest& request_;
    const DiagnosticSecrets secrets_;
    const std::string& ip_;
    common::UILogger& log_;
    browser::Driver driver_;
    DriverStop stop_driver_;
    RunBrowser run_;
    std::optional<PrinterFrames> frames_;
    std::optional<platform::CertificateFacts> certificate_;
    // What the administrator or the request trusted this run, after the browser had refused it.
    std::optional<platform::CertificateFacts> settled_;
};

}  // namespace automation

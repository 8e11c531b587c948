#pragma once

// A printer's HTTPS certificate within its turn: what the browser is launched trusting, what is done
// when the browser refuses the printer's certificate, and what the page came with. Internal to the
// engine (admin_session.cpp).

#include <optional>
#include <string>
#include <vector>

#include "automation/engine.h"
#include "browser/driver.h"
#include "browser/errors.h"
#include "common/ui_logger.h"
#include "platform/certificate.h"

namespace automation {

// The public key confirmed for `printer`, for its browser's launch; none when nothing is.
std::vector<std::string> pins_for(const RunRequest& request, const std::string& printer);

// The browser refused the certificate of the page it opened (net::ERR_CERT_…).
bool is_certificate_refusal(const browser::NavigationError& failure);

// After the browser refused the printer's certificate: looks at what the printer presents, in a
// throwaway context (Browser::look_at_certificate), and trusts it for this run when the request
// says so (CertificateTrust::this_run), when it is the one confirmed, or when the administrator is
// asked and says yes; a changed certificate is logged (changed_certificate_text) before the
// question. Gives the certificate to pin in a browser launched again. PrinterRefused when its
// pages lead to another host or the certificate is not trusted. `seen` keeps what the printer
// presented, also when it is refused.
platform::CertificateFacts settle_refused_certificate(browser::Browser& browser, const RunRequest& request,
                                                      const std::string& printer,
                                                      std::optional<platform::CertificateFacts>& seen,
                                                      common::UILogger& log);

// After the main page loaded: the certificate it came with (none over HTTP), logged. One that
// differs from the one confirmed for the printer while its key is the pinned one is asked about
// as a changed certificate (PrinterRefused when it is not trusted); one the system trusts, with
// another key, is taken as the browser took it.
std::optional<platform::CertificateFacts> check_served_certificate(
    browser::Page& page, const RunRequest& request, const std::string& printer,
    const std::optional<platform::CertificateFacts>& settled, common::UILogger& log);

}  // namespace automation

/*
 * Decides, within one printer's turn, whether its HTTPS certificate is trusted, comparing SHA-256
 * fingerprints with those given for this run and with the one confirmed for the printer. pins_for
 * gives the confirmed key pin for the browser's launch. When navigation fails with a certificate
 * error (is_certificate_refusal), settle_refused_certificate fetches and judges what the printer
 * presents and stores it in `seen`. After the main page loads, check_served_certificate compares
 * the page's certificate with the one settled. Any trust that no rule grants falls to the
 * request's ask callback.
 */
#include "automation/printer_certificate.h"

#include <algorithm>
#include <stdexcept>

#include "automation/certificate_trust.h"
#include "automation/printer_url.h"
#include "automation/refusal.h"
#include "automation/timeouts.h"
#include "common/web_origin.h"

namespace automation {

namespace {

// Exact fingerprint match against the run's list; an empty list trusts nothing.
bool trusted_this_run(const RunRequest& request, const platform::CertificateFacts& certificate) {
    const std::vector<std::string>& trusted = request.certificates.this_run;
    return std::find(trusted.begin(), trusted.end(), certificate.fingerprint) != trusted.end();
}

// Asks about `certificate`; PrinterRefused unless trusted.
void ask_about(const RunRequest& request, const std::string& printer,
               const platform::CertificateFacts& certificate, const std::string& previous,
               common::UILogger& log) {
    // A non-empty `previous` means another certificate was confirmed for this printer, so the
    // change is logged before the question.
    if (!previous.empty()) log.log(changed_certificate_text(printer, previous, certificate.fingerprint));
    const CertificateQuestion question{
        .printer = printer, .certificate = certificate, .previous_fingerprint = previous};
    // A missing ask callback counts as a no: with nobody to answer, the certificate is refused.
    if (!request.certificates.ask || !request.certificates.ask(question))
        throw PrinterRefused(not_trusted_text);
    log.log("✅ 인증서를 신뢰합니다: " + certificate.fingerprint);
}

}  // namespace

// At most one pin, the confirmed certificate's public key; a printer with nothing confirmed
// launches with no pin.
std::vector<std::string> pins_for(const RunRequest& request, const std::string& printer) {
    if (const ConfirmedCertificate* confirmed = request.certificates.confirmed_for(printer))
        return {confirmed->public_key_pin};
    return {};
}

bool is_certificate_refusal(const browser::NavigationError& failure) {
    return failure.net_error().starts_with("net::ERR_CERT_");
}

platform::CertificateFacts settle_refused_certificate(browser::Browser& browser, const RunRequest& request,
                                                      const std::string& printer,
                                                      std::optional<platform::CertificateFacts>& seen,
                                                      common::UILogger& log) {
    log.log("주의: 브라우저가 프린터의 인증서를 신뢰하지 않습니다. 프린터가 보여 주는 인증서를 확인합니다");
    const browser::CertificateLook look =
        browser.look_at_certificate(main_page_url(printer), {.timeout_ms = timeouts::main_page});
    // The look may end on another URL; a host other than the printer's is refused before its
    // certificate is read.
    const auto origin = common::web_origin(look.url);
    if (origin && origin->host != printer_url(printer).host)
        throw PrinterRefused(other_host_text(origin->authority));
    // `seen` is filled before any trust decision, so the caller keeps it even when ask_about
    // throws.
    seen = platform::read_certificate_base64(look.certificate);
    if (!seen) throw std::runtime_error("프린터의 인증서를 읽지 못했습니다: " + printer);
    const platform::CertificateFacts& certificate = *seen;
    log.log("인증서 SHA-256: " + certificate.fingerprint);
    if (trusted_this_run(request, certificate)) {
        log.log("✅ 이번 실행에서 신뢰하도록 주어진 인증서입니다");
        return certificate;
    }
    const ConfirmedCertificate* confirmed = request.certificates.confirmed_for(printer);
    // The confirmed fingerprint needs no question and no further log line.
    if (confirmed && confirmed->fingerprint == certificate.fingerprint) return certificate;
    // Order of trust: in this_run, then equal to the confirmed fingerprint, then asked, with the
    // confirmed fingerprint as the previous one, or an empty string when none is confirmed.
    ask_about(request, printer, certificate, confirmed ? confirmed->fingerprint : std::string(), log);
    return certificate;
}

std::optional<platform::CertificateFacts> check_served_certificate(
    browser::Page& page, const RunRequest& request, const std::string& printer,
    const std::optional<platform::CertificateFacts>& settled, common::UILogger& log) {
    const std::string served = page.server_certificate({.timeout_ms = timeouts::main_page});
    // An empty string means no certificate came, as over HTTP, so there is nothing to check.
    if (served.empty()) return std::nullopt;
    const std::optional<platform::CertificateFacts> certificate = platform::read_certificate_base64(served);
    if (!certificate) throw std::runtime_error("프린터의 인증서를 읽지 못했습니다: " + printer);
    // The same certificate settled after a refusal was logged and judged already, so it is
    // returned without logging it twice.
    if (settled && settled->fingerprint == certificate->fingerprint) return certificate;
    log.log("인증서 SHA-256: " + certificate->fingerprint);
    const ConfirmedCertificate* confirmed = request.certificates.confirmed_for(printer);
    // With nothing confirmed, the browser's own acceptance stands as trust.
    if (trusted_this_run(request, *certificate) || !confirmed ||
        confirmed->fingerprint == certificate->fingerprint)
        return certificate;
    // A different key that the browser still accepted did not pass through the pin, so the
    // system's trust stands and only a caution is logged.
    if (confirmed->public_key_pin != certificate->public_key_pin) {
        log.log("주의: 확인해 둔 인증서와 다르지만 이 PC가 신뢰하는 인증서입니다");
        return certificate;
    }
    // The pin let it in: the key confirmed, in another certificate.
    ask_about(request, printer, *certificate, confirmed->fingerprint, log);
    return certificate;
}

}  // namespace automation

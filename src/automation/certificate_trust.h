#pragma once

// What a run trusts of its printers' HTTPS certificates, as SSH trusts a host's key: the
// certificates the administrator confirmed before (stored per printer, trust_file.h), those
// trusted for this run only, and whom to ask about any other. A certificate the system trusts
// needs none of them: the browser decides that.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/certificate.h"

namespace automation {

// A certificate confirmed for one printer.
struct ConfirmedCertificate {
    std::string printer;      // printer_key(): "https://10.0.0.5:443"
    std::string fingerprint;  // "AB:CD:…", as platform::CertificateFacts has it
    std::string public_key_pin;
};

// What the administrator is asked about: who the printer at `printer` claims to be.
struct CertificateQuestion {
    std::string printer;  // as the run was given it
    platform::CertificateFacts certificate;
    // The fingerprint confirmed for it before, when its certificate changed; "" the first time.
    std::string previous_fingerprint;
};

struct CertificateTrust {
    std::vector<ConfirmedCertificate> confirmed{};
    // Fingerprints trusted for this run only, normalised (normalized_fingerprint).
    std::vector<std::string> this_run{};
    // Asks about a certificate neither trusted nor confirmed, or one that changed; true: trust it
    // for this run (a front end that stores confirmations has stored it). Called on the printer's
    // thread, one question at a time. Empty: nobody is asked, and the printer is refused.
    std::function<bool(const CertificateQuestion&)> ask{};

    // The certificate confirmed for `printer` (as given), if any.
    const ConfirmedCertificate* confirmed_for(std::string_view printer) const;
};

// "ab:cd…", "ABCD…" (colons optional, any case) as "AB:CD:…"; nothing when it is not 32 bytes of hex.
std::optional<std::string> normalized_fingerprint(std::string_view typed);

// How the administrator is shown a certificate, one fact a line: the fingerprint, the subject, the
// issuer, the validity dates and whether it is self-signed.
std::string certificate_facts_text(const platform::CertificateFacts& certificate);

// The line logged, and shown, when a printer's certificate differs from the one confirmed for it.
std::string changed_certificate_text(const std::string& printer, const std::string& previous,
                                     const std::string& now);

}  // namespace automation

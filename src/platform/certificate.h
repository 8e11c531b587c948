#pragma once

// A printer's HTTPS certificate as the administrator is shown it: read and hashed by the system's
// libraries (libcrypto, CryptoAPI and BCrypt on Windows), never by code of ours.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct CertificateFacts {
    // SHA-256 of the whole certificate (its DER), as browsers and the printer's own certificate page
    // show it: 32 bytes as upper-case hex pairs joined by ":".
    std::string fingerprint;
    // SHA-256 of its SubjectPublicKeyInfo, base64: what Chromium's
    // --ignore-certificate-errors-spki-list takes.
    std::string public_key_pin;
    // The subject's and the issuer's common name; the organisation where there is none; "" when
    // neither is there.
    std::string subject_name;
    std::string issuer_name;
    std::chrono::system_clock::time_point not_before{};
    std::chrono::system_clock::time_point not_after{};
    // Issued by its own subject, and signed with its own key.
    bool self_signed = false;
};

// The X.509 certificate `der` holds; nothing when it holds none (or more than one).
std::optional<CertificateFacts> read_certificate(std::string_view der);
// The same, from its DER in base64 (as the browser gives it).
std::optional<CertificateFacts> read_certificate_base64(std::string_view base64);

}  // namespace platform

/*
 * Helpers for certificate trust: finding the confirmed certificate of a printer by its
 * printer_key, normalising a fingerprint an administrator typed, and the texts that show a
 * certificate or warn that one changed.
 */
#include "automation/certificate_trust.h"

#include <cctype>

#include "automation/printer_url.h"
#include "common/local_time.h"

namespace automation {

const ConfirmedCertificate* CertificateTrust::confirmed_for(std::string_view printer) const {
    // Confirmed entries store printer_key form, so the given address is converted before
    // comparing; the first match wins.
    const std::string key = printer_key(printer);
    for (const ConfirmedCertificate& c : confirmed)
        if (c.printer == key) return &c;
    return nullptr;
}

std::optional<std::string> normalized_fingerprint(std::string_view typed) {
    std::string digits;
    for (char c : typed) {
        if (c == ':') continue;
        // Any character that is neither a colon nor a hex digit rejects the whole input, spaces
        // included.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // 64 hex digits are the 32 bytes of a SHA-256 fingerprint.
    if (digits.size() != 64) return std::nullopt;
    std::string pairs;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        if (i > 0) pairs += ':';
        pairs.append(digits, i, 2);
    }
    // Colons, when there are any, are where a fingerprint has them.
    if (typed.find(':') != std::string_view::npos) {
        std::string upper(typed);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != pairs) return std::nullopt;
    }
    return pairs;
}

std::string certificate_facts_text(const platform::CertificateFacts& certificate) {
    // An empty subject or issuer is shown as a placeholder rather than as an empty line.
    const auto name = [](const std::string& text) { return text.empty() ? std::string("(없음)") : text; };
    return "SHA-256 지문: " + certificate.fingerprint + "\n발급 대상: " + name(certificate.subject_name) +
           "\n발급자: " + name(certificate.issuer_name) +
           "\n유효 기간: " + common::local_time_text(certificate.not_before, "%Y-%m-%d") + " ~ " +
           common::local_time_text(certificate.not_after, "%Y-%m-%d") +
           "\n자체 서명: " + (certificate.self_signed ? "예 (프린터가 스스로 만든 인증서)" : "아니요");
}

std::string changed_certificate_text(const std::string& printer, const std::string& previous,
                                     const std::string& now) {
    return "⚠️ " + printer + "의 인증서가 바뀌었습니다 (이전 " + previous + ", 지금 " + now +
           "). 누군가 가로채고 있을 수 있습니다. 프린터의 인증서를 새로 만든 것이 확실할 때만 새 인증서를 "
           "신뢰하세요.";
}

}  // namespace automation

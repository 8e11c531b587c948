#pragma once

// What the browser showed when a printer's run failed, taken before anything else happened to the
// page and redacted as it was taken: for the administrator to look at and, if they choose, send to
// the maintainers. Held in memory; written only when asked (diagnostic_file.h).

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/certificate.h"

namespace automation {

struct Diagnostic {
    struct Frame {
        std::string url;
        std::string title;
        std::string html;  // the frame's document as it was, redacted
    };
    std::string printer{};                       // the printer's address, as the run was given it
    std::chrono::system_clock::time_point at{};  // when it was taken
    std::string failure{};                       // the failure's text, as the run named it
    std::string kind{};                          // the failure's kind, e.g. "시간 초과 (timeout)"
    std::string program_version{};
    std::string browser_version{};  // as the browser names itself, e.g. "Chrome/156.0.8078.73"
    std::string screenshot_png{};   // the page as shown, PNG, base64; empty when none was taken
    // When there is no screenshot, why ("화면이 바뀌어 사진을 넣지 않았습니다").
    std::string screenshot_note{};
    std::vector<Frame> frames{};     // the top document first, then its frames in document order
    std::vector<std::string> log{};  // the run log's lines for that printer up to the failure
    std::string scheme{};            // "http" or "https", as the printer's address has it
    // Its HTTPS certificate as its pages came with it or as it presented it; none over HTTP.
    std::optional<platform::CertificateFacts> certificate{};
    // What the capture could not take in its time, each as the file says it
    // ("프레임 3 (http://…)의 HTML: 시간 안에 읽지 못했습니다").
    std::vector<std::string> not_taken{};
};

// What a diagnostic, and every quote of the printer's page in the run's words, must never hold, and
// what it may: the credentials (in no form at all), and the run's own entries' e-mail addresses,
// which the log shows anyway. Every other address is masked.
struct DiagnosticSecrets {
    std::string admin_id;
    std::string admin_pw;
    std::vector<std::string> own_emails;
};

}  // namespace automation

#pragma once

// A diagnostic as the file the administrator saves and may send: one self-contained HTML page.

#include <string>
#include <string_view>
#include <vector>

#include "automation/diagnostic.h"

namespace automation {

// "진단-{ip}-{yyyyMMdd-HHmmss}.html" (the local time of `d.at`), a port's colon as "_".
std::string diagnostic_file_name(const Diagnostic& d);

// The page: at its top a Korean paragraph saying what the file holds (so that the administrator
// can decide before sending it), then the facts (printer, time, failure and its kind, program and
// browser versions, the printer's scheme and, for HTTPS, its certificate's fields), what the capture
// could not take, the screenshot as a PNG data: image (or why there is none), each frame's URL,
// title and HTML shown as escaped source text (never rendered), and the log. It holds no script and
// no frame and loads
// nothing: any browser opens it offline and runs nothing.
std::string diagnostic_html(const Diagnostic& d);

// The last pass over everything a diagnostic holds before it is kept, and over every quote of the
// printer's page: the ID and the password (also base64-encoded, as a page may keep them in a
// hidden field) replaced by "[숨김]", and every e-mail address but the run's own masked as
// "k***@example.com" (common::mask_email_addresses).
// A credential is found however a page, a URL or a form post spells its bytes: as typed, as base64
// (either alphabet, padded or not), percent-encoded in any mix and case, "+" for a space, and with
// the character references the HTML serialiser writes (&amp; &lt; &gt; &quot;), its ASCII letters
// in either case. The password is hidden wherever it stands; the ID only where it stands as a
// token of its own (no letter, digit or "_" next to it, nor a "." or "-" that joins it to one), so
// that an ID such as "admin" leaves "adminTop.cgi" as it is. An ID of one character is left alone.
std::string redacted(std::string_view text, const DiagnosticSecrets& secrets);

// What redacted() puts where a credential was.
inline constexpr std::string_view hidden_text = "[숨김]";

// The forms of the credentials that redacted() looks for, before the per-byte spellings: as
// typed, and base64-encoded in either alphabet, with or without padding. None of an empty
// password or an ID of fewer than two characters.
struct HiddenForms {
    std::vector<std::string> password;  // hidden wherever they stand
    std::vector<std::string> id;        // hidden where they stand as a token of their own
};
HiddenForms hidden_forms(const DiagnosticSecrets& secrets);

// "kim@example.com" → "k***@example.com", "김철수@회사.kr" → "김***@회사.kr"; the last "@" splits.
// Without a local part "***@example.com"; without "@" at all "***".
std::string masked_email(std::string_view address);

}  // namespace automation

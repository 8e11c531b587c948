#pragma once

// A diagnostic as the file the administrator saves and may send: one self-contained HTML page.

#include <string>
#include <string_view>

#include "automation/diagnostic.h"

namespace automation {

// "진단-{ip}-{yyyyMMdd-HHmmss}.html" (the local time of `d.at`), a port's colon as "_".
std::string diagnostic_file_name(const Diagnostic& d);

// The page: at its top a Korean paragraph saying what the file holds (so that the administrator
// can decide before sending it), then the facts (printer, time, failure and its kind, program and
// browser versions, the printer's scheme and, for HTTPS, its certificate's fields), the screenshot as a PNG data: image, each frame's URL, title and HTML shown
// as escaped source text (never rendered), and the log. It holds no script and no frame and loads
// nothing: any browser opens it offline and runs nothing.
std::string diagnostic_html(const Diagnostic& d);

// The last pass over everything a diagnostic holds before it is kept: the ID and the password
// (also base64-encoded, as a page may keep them in a hidden field) replaced by "[숨김]", and every
// e-mail address but the run's own masked as "k***@example.com".
// A credential is found however a page, a URL or a form post spells its bytes: as typed, as base64
// (either alphabet, padded or not), percent-encoded in any mix and case, "+" for a space, and with
// the character references the HTML serialiser writes (&amp; &lt; &gt; &quot;). An ID of one
// character is left alone (it would blank that letter everywhere); its case counts, as it does
// for the password.
std::string redacted(std::string_view text, const DiagnosticSecrets& secrets);

// "kim@example.com" → "k***@example.com", "김철수@회사.kr" → "김***@회사.kr"; the last "@" splits.
// Without a local part "***@example.com"; without "@" at all "***".
std::string masked_email(std::string_view address);

}  // namespace automation

#pragma once

#include <cstddef>
#include <string>

#include "automation/diagnostic.h"
#include "automation/timeouts.h"
#include "browser/locator.h"

namespace automation {

// The most of a page's text that a message carries.
inline constexpr std::size_t visible_text_limit = 200;

// What the document of `root` (its "html" element) shows, as a person reads it, to be quoted in
// the run's words: its rendered text (innerText, so no field's value ever counts, a password's
// least of all), runs of white space made one blank, trimmed, with the credentials hidden and
// every address but the run's own masked (redacted(), diagnostic_file.h), then at most
// visible_text_limit characters, cut with "…". Empty when it cannot be read within `timeout_ms`.
std::string visible_text(const browser::Locator& root, const DiagnosticSecrets& secrets,
                         int timeout_ms = timeouts::screen_read);

}  // namespace automation

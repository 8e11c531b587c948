#pragma once

#include <exception>
#include <string>
#include <vector>

#include "automation/diagnostic.h"
#include "browser/driver.h"
#include "browser/page.h"

namespace automation {

// What `page` shows after `failure` on `printer`, with its frames and a screenshot, within
// timeouts::diagnostic_capture (timeouts.h). Redacted as it is taken: a page still loading gets
// a fifth of that time to finish, then it is held still (its loading stopped, its scripts off),
// every field's value blanked, the credentials hidden and every address but the run's own masked
// in the page itself (the work frame first); the picture is taken and kept only if the frames
// still hold the documents redacted; then redacted() goes over everything kept, the log
// included. What it cannot take in its time, or of a page that changed, it leaves out and names
// (Diagnostic::screenshot_note, not_taken). Throws browser::Error only when the browser has gone.
Diagnostic capture_diagnostic(browser::Browser& browser, browser::Page& page, const std::string& printer,
                              const std::exception_ptr& failure, const std::vector<std::string>& log,
                              const DiagnosticSecrets& secrets);

}  // namespace automation

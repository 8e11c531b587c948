#pragma once

#include <exception>
#include <string>
#include <vector>

#include "automation/diagnostic.h"
#include "browser/driver.h"
#include "browser/page.h"

namespace automation {

// What `page` shows after `failure` on `printer`, with its frames and a screenshot, within
// timeouts::diagnostic_capture (timeouts.h). Redacted as it is taken: every field's value blanked
// and every address but the run's own masked in the page itself before the screenshot, then the
// credentials and the addresses (redacted()) in everything kept, the log included. Throws
// browser::Error when the browser cannot give it.
Diagnostic capture_diagnostic(browser::Browser& browser, browser::Page& page, const std::string& printer,
                              const std::exception_ptr& failure, const std::vector<std::string>& log,
                              const DiagnosticSecrets& secrets);

}  // namespace automation

#pragma once

#include "automation/diagnostic.h"
#include "automation/printer_navigation.h"
#include "browser/page.h"

namespace automation {

// After the login form was sent and the printer's answer has loaded: fails at once, with the
// printer's own words, when that answer shows the login refused (std::runtime_error): a page that
// is not the frame set (the form again, an error page), or the frame set whose header still
// offers "로그인" rather than "로그아웃" (another administrator is logged in, say). A frame set
// whose header is slow to come is waited for. The printer's words are quoted as visible_text
// quotes them, with `secrets` hidden.
void expect_logged_in(browser::Page& page, const PrinterFrames& frames, const DiagnosticSecrets& secrets);

}  // namespace automation

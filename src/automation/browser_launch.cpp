/*
 * Chooses the installed browsers a run may use and launches them in turn. browsers_to_try keeps at
 * most two, the second of a different kind from the first. open_run_browser goes through that list
 * until one launches and gives a context and a page.
 */
#include "automation/browser_launch.h"

#include <optional>

#include "browser/errors.h"
#include "common/secrets.h"
#include "common/text.h"

namespace automation {

std::vector<SystemBrowser> browsers_to_try(const std::vector<SystemBrowser>& candidates) {
    std::vector<SystemBrowser> chosen;
    for (const SystemBrowser& candidate : candidates) {
        if (!first_existing_browser({candidate})) continue;
        // Only the first chosen entry is compared against. For installed edge, edge, chrome, the
        // result is the first edge and then chrome.
        if (chosen.empty() || candidate.kind != chosen.front().kind) chosen.push_back(candidate);
        if (chosen.size() == 2) break;
    }
    return chosen;
}

RunBrowser open_run_browser(browser::Driver& driver, const std::vector<SystemBrowser>& browsers, bool headful,
                            common::UILogger& log, const std::vector<std::string>& pins) {
    // The loop has no condition; it ends by a return or by the rethrow at the last browser. An
    // empty list makes at(0) throw std::out_of_range.
    for (std::size_t i = 0;; ++i) {
        const SystemBrowser& chosen = browsers.at(i);
        log.log("시스템 브라우저 사용: " + chosen.kind + " (" + common::path_to_utf8(chosen.path) + ")");
        std::optional<browser::Browser> launched;
        try {
            launched = driver.launch({.executable = chosen.path,
                                      .headless = !headful,
                                      .withheld_environment = {common::password_variable},
                                      .trusted_public_keys = pins});
            browser::BrowserContext context = launched->new_context();
            browser::Page page = context.new_page();
            return {*launched, context, page};
        } catch (const browser::LaunchError& e) {
            if (i + 1 == browsers.size()) throw;
            // launched is set here only when the launch worked and the context or page failed;
            // other error types are not caught and pass on at once.
            if (launched) launched->close();
            log.log("⚠️ " + chosen.kind + " 실행 실패, 다음 브라우저로 재시도: " + e.reason());
        }
    }
}

}  // namespace automation

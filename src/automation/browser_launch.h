#pragma once

#include <vector>

#include "automation/browser_discovery.h"
#include "browser/driver.h"
#include "common/ui_logger.h"

namespace automation {

// What a run drives: its browser, the fresh context and the one page in it.
struct RunBrowser {
    browser::Browser browser;
    browser::BrowserContext context;
    browser::Page page;
};

// The installed browsers a run may use, in order: the first of `candidates` that is installed,
// then the first installed after it of another kind (Edge → Chrome), for when the first cannot
// be driven. Empty when none is installed.
std::vector<SystemBrowser> browsers_to_try(const std::vector<SystemBrowser>& candidates);

// Launches the first of `browsers` (headless unless `headful`) and opens the run's context and
// page, logging "시스템 브라우저 사용: {kind} ({path})". One that cannot be driven (it exits before
// its first answer, or a policy refuses it) is ended and, logged as "⚠️ {kind} 실행 실패, 다음
// 브라우저로 재시도: {reason}", the next is tried; the last one's failure is passed on.
// `pins`: the public keys it takes certificates of (LaunchOptions::trusted_public_keys).
RunBrowser open_run_browser(browser::Driver& driver, const std::vector<SystemBrowser>& browsers, bool headful,
                            common::UILogger& log, const std::vector<std::string>& pins = {});

}  // namespace automation

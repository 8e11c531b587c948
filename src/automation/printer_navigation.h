#pragma once

#include <string>

#include "browser/locator.h"
#include "browser/page.h"
#include "common/ui_logger.h"

namespace automation {

// The two frames of the printer's frame set. Both are queries, found again at every use, so
// they survive the reloads that login and every navigation cause.
struct PrinterFrames {
    browser::FrameLocator header_frame;
    browser::FrameLocator work_frame;
};

// The one way every click on the printer's pages is made: wait, scroll, click, and on a failed
// click one forced retry. One call may take up to four times `timeout`.
void safe_click(const browser::Locator& locator, common::UILogger& log, const std::string& label,
                bool force = false, int timeout = 25000);

// Opens the printer's main page, logs in and opens the address book; the work frame then
// shows a ready list. The credentials are typed only: never logged, never read back.
PrinterFrames ricoh_login_navigate(browser::Page& page, common::UILogger& log, const std::string& ip,
                                   const std::string& admin_id, const std::string& admin_pw);

void goto_addressbook(const browser::FrameLocator& work_frame, common::UILogger& log);

// How long the address-book list may take to say it is ready: after the login, after each entry.
inline constexpr int list_ready_ms = 40000;

// Ready as soon as the list shows "완료됨" or anything with "완료" (both awaited together, for
// `timeout_ms`), else when the "사용자 추가" link is there (`timeout_ms` more).
void wait_completed_or_ready(const browser::FrameLocator& work_frame, common::UILogger& log,
                             int timeout_ms = list_ready_ms);

void wait_addressbook_ready(const browser::FrameLocator& work_frame, common::UILogger& log,
                            int timeout_ms = 25000);

void click_refresh_and_wait(const browser::FrameLocator& work_frame, common::UILogger& log,
                            int timeout_ms = list_ready_ms);

// Never fails: a printer that already ended the session leaves only a caution line.
void ricoh_logout(const browser::FrameLocator& header_frame, common::UILogger& log);

}  // namespace automation

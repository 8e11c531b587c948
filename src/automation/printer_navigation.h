#pragma once

#include <functional>
#include <string>
#include <vector>

#include "automation/timeouts.h"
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

// The elements of the main page's frame set that host the two frames.
inline constexpr const char* header_frame_host = "[title=\"머리글 영역\"]";
inline constexpr const char* work_frame_host = "frame[name=\"work\"]";

// The one way every click on the printer's pages is made: wait, scroll, click, and when that
// click fails one more, forced. A click that was made is not made again: when the page it opens
// is still loading at the end of `timeout`, that page gets the rest of timeouts::slow_page from
// the click, once, and the log says "페이지가 늦게 열림 ({s}초)". One call may take up to four
// times `timeout`, or timeouts::slow_page.
void safe_click(const browser::Locator& locator, common::UILogger& log, const std::string& label,
                bool force = false, int timeout = timeouts::click);

// Opens the printer's main page, logs in and opens the address book; the work frame then
// shows a ready list. The credentials are typed only: never logged, never read back. An address
// that is no printer, a printer that cannot be reached and a refused login fail at once, each
// saying so (see main_page.h, login_check.h); a failure after the login carries the printer's
// screen (printer_screen.h). Every quote of the printer's words keeps `own_emails`, the run's
// entries' addresses, and masks every other.
//
// `ip` is the printer's address as typed (printer_url.h). The main page and its frames must be on
// the printer's host, and so must the document the login form is in when each credential is
// typed, checked at that moment; otherwise the run ends with PrinterRefused (refusal.h) before
// anything is typed. `before_login`, when given, runs once the main page is there.
PrinterFrames ricoh_login_navigate(browser::Page& page, common::UILogger& log, const std::string& ip,
                                   const std::string& admin_id, const std::string& admin_pw,
                                   const std::vector<std::string>& own_emails,
                                   const std::function<void()>& before_login = {});

// Opens the list from the menu ("장치 관리", then "주소록"). Before each further try it looks where
// the page is: the list there (a click whose page came late) is the list; a page without the
// menu passes the last try's failure on.
void goto_addressbook(const browser::FrameLocator& work_frame, common::UILogger& log);

// Whether the work frame shows the address book's list now (its "사용자 추가").
bool shows_list(const browser::FrameLocator& work_frame);

// Ready as soon as the list shows "완료됨" or anything with "완료" (both awaited together, for
// `timeout_ms`), else when the "사용자 추가" link is there (`timeout_ms` more).
void wait_completed_or_ready(const browser::FrameLocator& work_frame, common::UILogger& log,
                             int timeout_ms = timeouts::list_ready);

// "사용자 추가" back on the list, raced against a page that states a failure (page_statement.h).
void wait_addressbook_ready(const browser::FrameLocator& work_frame, common::UILogger& log,
                            int timeout_ms = timeouts::addressbook_ready);

void click_refresh_and_wait(const browser::FrameLocator& work_frame, common::UILogger& log,
                            int timeout_ms = timeouts::list_ready);

// Never fails: a printer that already ended the session leaves only a caution line.
void ricoh_logout(const browser::FrameLocator& header_frame, common::UILogger& log);

}  // namespace automation

#pragma once

#include <string>

#include "browser/locator.h"
#include "browser/options.h"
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

// How long each step on the printer's pages may take, in milliseconds.
namespace timeouts {
inline constexpr int main_page = browser::default_timeout_ms;  // opening the printer's main page
inline constexpr int click = 25000;                            // safe_click when the caller gives none
inline constexpr int menu_visible = 20000;                     // "장치 관리" after the login
inline constexpr int menu_hover = 5000;                        // hovering over "장치 관리"
inline constexpr int menu_click = 8000;                        // clicking it when the hover failed
inline constexpr int addressbook_visible = 3000;               // "주소록" once the menu is open
inline constexpr int page_click = 15000;  // "로그인", the login button, "주소록", "새로 고침", "로그아웃"
inline constexpr int login_answer = 15000;       // the header's "로그아웃" or "로그인" after the login
inline constexpr int list_ready = 40000;         // each stage of the list's readiness wait
inline constexpr int addressbook_ready = 25000;  // "사용자 추가" back on the list
}  // namespace timeouts

// The one way every click on the printer's pages is made: wait, scroll, click, and when that
// click fails one more, forced. One call may take up to four times `timeout`.
void safe_click(const browser::Locator& locator, common::UILogger& log, const std::string& label,
                bool force = false, int timeout = timeouts::click);

// Opens the printer's main page, logs in and opens the address book; the work frame then
// shows a ready list. The credentials are typed only: never logged, never read back. An address
// that is no printer, a printer that cannot be reached and a refused login fail at once, each
// saying so (see main_page.h, login_check.h); a failure after the login carries the printer's
// screen (printer_screen.h).
PrinterFrames ricoh_login_navigate(browser::Page& page, common::UILogger& log, const std::string& ip,
                                   const std::string& admin_id, const std::string& admin_pw);

void goto_addressbook(const browser::FrameLocator& work_frame, common::UILogger& log);

// Ready as soon as the list shows "완료됨" or anything with "완료" (both awaited together, for
// `timeout_ms`), else when the "사용자 추가" link is there (`timeout_ms` more).
void wait_completed_or_ready(const browser::FrameLocator& work_frame, common::UILogger& log,
                             int timeout_ms = timeouts::list_ready);

void wait_addressbook_ready(const browser::FrameLocator& work_frame, common::UILogger& log,
                            int timeout_ms = timeouts::addressbook_ready);

void click_refresh_and_wait(const browser::FrameLocator& work_frame, common::UILogger& log,
                            int timeout_ms = timeouts::list_ready);

// Never fails: a printer that already ended the session leaves only a caution line.
void ricoh_logout(const browser::FrameLocator& header_frame, common::UILogger& log);

}  // namespace automation

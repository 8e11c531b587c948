#pragma once

// How long each step on the printer's pages may take, in milliseconds: the one table of the
// automation folder. A step named nowhere here (typing into a field, ticking a box already found)
// takes the browser layer's default, browser::default_timeout_ms.

#include "browser/options.h"

namespace automation::timeouts {

// Opening the printer and logging in.
inline constexpr int main_page = browser::default_timeout_ms;  // the printer's main page to load
inline constexpr int login_answer = 15000;  // the header's "로그아웃" or "로그인" after the login form

// Clicks and the menu.
inline constexpr int click = 25000;  // each try of a safe_click when its caller gives none
inline constexpr int page_click = 15000;  // "로그인", the login button, "주소록", "새로 고침", "로그아웃"
inline constexpr int menu_visible = 20000;        // "장치 관리" after the login
inline constexpr int menu_hover = 5000;           // hovering over "장치 관리", each of its tries
inline constexpr int menu_click = 8000;           // clicking "장치 관리" where the hover failed
inline constexpr int addressbook_visible = 3000;  // "주소록" once the menu is open
// A page a click began to open and that is still loading when the click's wait ends: it gets, once,
// the rest of this much from the click before it counts as failed. The one longer budget: a
// printer with a big address book is slow to list it, and so is a busy PC to lay it out.
inline constexpr int slow_page = 60000;

// The address book's list.
inline constexpr int list_ready = 40000;         // each stage of the list's readiness wait
inline constexpr int addressbook_ready = 25000;  // "사용자 추가" back on the list after an entry

// The add-user wizard.
inline constexpr int wizard_click = 25000;  // each of its clicks: "사용자 추가", "다음으로 이동", "확인"
// A wizard page, loaded by its click, to show what it is: its own controls, or the printer's words
// on why not (the type and the e-mail page; the name page has name_field).
inline constexpr int wizard_page = 15000;
inline constexpr int email_box = 5000;    // the "이메일 수신처" box, found by its name
inline constexpr int email_row = 8000;    // else the row that carries "이메일 수신처"
inline constexpr int name_field = 15000;  // the name field
inline constexpr int email_field = 8000;  // a field found by its e-mail label to become visible
inline constexpr int verify = 15000;      // a field about to be filled, there and scrolled into view
inline constexpr int sender_box = 3000;   // the optional "수신처와 발신자로 모두 등록" box
// The page after the e-mail page to show whether one more page comes, and that page's "다음".
inline constexpr int extra_step = 2500;

// Explaining a failure that goes on either way: never long, for it holds up the failure it explains.
inline constexpr int screen_read = 1000;         // the work frame's text, for the failure's message
inline constexpr int refusal_text = 2000;        // a refused login's page, which may still be loading
inline constexpr int diagnostic_capture = 5000;  // the whole diagnostic, a busy PC's too: frames, screenshot

}  // namespace automation::timeouts

#include "automation/printer_navigation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include "automation/fallback.h"
#include "automation/login_check.h"
#include "automation/main_page.h"
#include "automation/page_statement.h"
#include "automation/printer_screen.h"
#include "automation/printer_url.h"
#include "automation/refusal.h"
#include "browser/errors.h"

namespace automation {

namespace {

constexpr int menu_attempts = 5;

// Types `value` into the field only while its document is on the printer's host.
void type_credential(const browser::Locator& field, const std::string& value, const std::string& ip) {
    try {
        field.fill(value, {.only_host = printer_url(ip).host});
    } catch (const browser::WrongHostError& e) {
        throw PrinterRefused(other_host_text(e.host()));
    }
}

using Clock = std::chrono::steady_clock;

browser::Locator add_user_link(const browser::FrameLocator& work_frame) {
    return work_frame.get_by_role("link", "사용자 추가");
}

std::string seconds_since(Clock::time_point start) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f",
                  std::chrono::duration<double>(Clock::now() - start).count());
    return seconds;
}

// A click's page that was still loading when the click's wait ended gets the rest of
// timeouts::slow_page from the click, once; still loading then, it is the failure.
void await_slow_page(const browser::Locator& locator, Clock::time_point clicked, common::UILogger& log) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clicked);
    const int rest = timeouts::slow_page - static_cast<int>(waited.count());
    locator.page().wait_for_load_state({.timeout_ms = std::max(1, rest)});
    log.log("페이지가 늦게 열림 (" + seconds_since(clicked) + "초)");
}

}  // namespace

void safe_click(const browser::Locator& locator, common::UILogger& log, const std::string& label, bool force,
                int timeout) {
    locator.wait_for({.timeout_ms = timeout});
    try_step([&] { locator.scroll_into_view_if_needed({.timeout_ms = timeout}); });
    // A click that was made is never made again: a page that comes late is not a failed click.
    Clock::time_point clicked;
    bool page_loading = false;
    const auto click = [&](bool forced) {
        clicked = Clock::now();
        try {
            locator.click({.force = forced, .timeout_ms = timeout});
        } catch (const browser::PageLoadTimeoutError&) {
            page_loading = true;
        }
    };
    std::string how = force ? " (force)" : "";
    if (!try_step([&] { click(force); })) {
        click(true);
        how = " (force-retry)";
    }
    if (page_loading) await_slow_page(locator, clicked, log);
    log.log("클릭: " + label + how);
}

PrinterFrames ricoh_login_navigate(browser::Page& page, common::UILogger& log, const std::string& ip,
                                   const std::string& admin_id, const std::string& admin_pw,
                                   const std::vector<std::string>& own_emails,
                                   const std::function<void()>& before_login) {
    const DiagnosticSecrets quoted{.admin_id = admin_id, .admin_pw = admin_pw, .own_emails = own_emails};
    const std::string url = main_page_url(ip);
    log.log("접속: " + url);
    open_main_page(page, ip, url);
    if (before_login) before_login();

    const PrinterFrames frames{page.frame_locator(header_frame_host), page.frame_locator(work_frame_host)};
    safe_click(frames.header_frame.get_by_role("link", "로그인"), log, "로그인", true, timeouts::page_click);

    expect_printer_host(page, ip);
    type_credential(page.locator("input[name=\"userid_work\"]"), admin_id, ip);
    type_credential(page.locator("input[name=\"password_work\"]"), admin_pw, ip);
    safe_click(page.get_by_role("button", "로그인"), log, "로그인 제출", true, timeouts::page_click);
    expect_logged_in(page, frames, quoted);

    with_printer_screen(frames.work_frame, quoted, [&] {
        goto_addressbook(frames.work_frame, log);
        wait_completed_or_ready(frames.work_frame, log, timeouts::list_ready);
    });
    return frames;
}

void goto_addressbook(const browser::FrameLocator& work_frame, common::UILogger& log) {
    const browser::Locator device_menu = work_frame.get_by_role("link", "장치 관리");
    device_menu.wait_for({.timeout_ms = timeouts::menu_visible});

    std::exception_ptr missed;  // why the last try did not open the list
    for (int n = 1; n <= menu_attempts; ++n) {
        // Where the page is decides whether the menu is worth another try: a click that came late
        // may have opened the list, and a page without the menu cannot be helped by it.
        if (missed && shows_list(work_frame)) return;
        if (missed && !page_shows(device_menu)) std::rethrow_exception(missed);
        const std::string attempt = std::to_string(n);
        if (try_step([&] { device_menu.hover({.timeout_ms = timeouts::menu_hover}); })) {
            log.log("hover: 장치 관리 (try " + attempt + ")");
        } else {
            safe_click(device_menu, log, "장치 관리 클릭(hover 대체) try " + attempt, true,
                       timeouts::menu_click);
        }
        const browser::Locator addressbook = work_frame.get_by_role("link", "주소록");
        missed = step_failure([&] {
            addressbook.wait_for({.timeout_ms = timeouts::addressbook_visible});
            safe_click(addressbook, log, "주소록", true, timeouts::page_click);
        });
        if (!missed) return;
    }
    if (shows_list(work_frame)) return;
    // Some models show the menu entry as plain text rather than a link.
    safe_click(work_frame.get_by_text("주소록").first(), log, "주소록(fallback text)", true,
               timeouts::page_click);
}

bool shows_list(const browser::FrameLocator& work_frame) { return page_shows(add_user_link(work_frame)); }

void wait_completed_or_ready(const browser::FrameLocator& work_frame, common::UILogger& log, int timeout_ms) {
    log.log("대기: 주소록 '완료됨/완료'...");
    // Both texts say the list is ready, so they are awaited together: a list that only ever
    // shows "완료" must not first sit out a whole wait for "완료됨".
    const browser::Locator completed = work_frame.get_by_text("완료됨");
    // "완료" anywhere in the text, as a plain text: found without a look at every row of a long list.
    const browser::Locator complete = work_frame.get_by_text("완료");
    if (try_step([&] { completed.or_(complete).first().wait_for({.timeout_ms = timeout_ms}); })) {
        log.log(completed.first().is_visible() ? "✅ '완료됨' 감지" : "✅ '완료' 감지");
        return;
    }
    add_user_link(work_frame).wait_for({.timeout_ms = timeout_ms});
    log.log("✅ 사용자 추가 링크로 준비 상태 확인");
}

void wait_addressbook_ready(const browser::FrameLocator& work_frame, common::UILogger& log, int timeout_ms) {
    expect_page(work_frame, add_user_link(work_frame), timeout_ms);
    log.log("주소록 준비 완료(사용자 추가 링크 확인)");
}

void click_refresh_and_wait(const browser::FrameLocator& work_frame, common::UILogger& log, int timeout_ms) {
    if (!try_step([&] {
            safe_click(work_frame.get_by_role("link", "새로 고침"), log, "새로 고침", true,
                       timeouts::page_click);
        }))
        log.log("주의: '새로 고침' 링크를 못 찾음(그래도 대기 시도)");
    wait_completed_or_ready(work_frame, log, timeout_ms);
}

void ricoh_logout(const browser::FrameLocator& header_frame, common::UILogger& log) {
    try {
        safe_click(header_frame.get_by_role("link", "로그아웃"), log, "로그아웃", true, timeouts::page_click);
        log.log("✅ 로그아웃 완료");
    } catch (const browser::Error&) {
        // Never fails, not even on a gone browser: the run's outcome is decided already.
        log.log("주의: 로그아웃 클릭 실패(이미 로그아웃 상태일 수 있음)");
    }
}

}  // namespace automation

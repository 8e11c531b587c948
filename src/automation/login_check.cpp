/*
 * Decides from the printer's answer to the login form whether the login took, turning a refusal
 * into a std::runtime_error that quotes what the printer showed.
 */
#include "automation/login_check.h"

#include <stdexcept>
#include <string>

#include "automation/page_text.h"
#include "automation/timeouts.h"

namespace automation {

namespace {

[[noreturn]] void refused(const std::string& printer_says) {
    std::string message = "로그인하지 못했습니다: 관리자 ID와 비밀번호를 확인하세요.";
    if (!printer_says.empty()) message += "\n복합기 메시지: " + printer_says;
    throw std::runtime_error(message);
}

}  // namespace

void expect_logged_in(browser::Page& page, const PrinterFrames& frames, const DiagnosticSecrets& secrets) {
    // No work frame host means the answer is not the frame set at all, so the whole page's text is
    // quoted.
    if (page.locator(work_frame_host).count() == 0)
        refused(visible_text(page.locator("html"), secrets, timeouts::refusal_text));
    const browser::Locator logout = frames.header_frame.get_by_role("link", "로그아웃");
    const browser::Locator login = frames.header_frame.get_by_role("link", "로그인");
    // Waits for whichever link comes first, so a slow header is not taken for a refusal.
    logout.or_(login).first().wait_for({.timeout_ms = timeouts::login_answer});
    if (!logout.is_visible())
        refused(visible_text(frames.work_frame.locator("html"), secrets, timeouts::refusal_text));
}

}  // namespace automation

#include "automation/registration.h"

#include <stdexcept>

#include "automation/browser_discovery.h"
#include "automation/printer_navigation.h"
#include "automation/recipient_wizard.h"
#include "browser/driver.h"
#include "common/text.h"

namespace automation {

void run_register_with(const std::vector<SystemBrowser>& candidates, const std::string& ip,
                       const std::string& admin_id, const std::string& admin_pw,
                       const common::UserList& users, bool headful, common::UILogger& log,
                       const RunEvents& events) {
    if (users.empty()) throw std::runtime_error("등록할 사용자가 없습니다.");
    const std::optional<SystemBrowser> found = first_existing_browser(candidates);
    if (!found) {
        throw std::runtime_error(
            "이 PC에서 Edge 또는 Chrome을 찾지 못했습니다.\nEdge/Chrome 설치 후 다시 실행하세요.");
    }
    log.log("시스템 브라우저 사용: " + found->kind + " (" + common::path_to_utf8(found->path) + ")");

    // Leaving this scope in any way ends the browser and removes its profile.
    browser::Driver driver;
    browser::Browser browser = driver.launch({.executable = found->path, .headless = !headful});
    browser::BrowserContext context = browser.new_context();
    browser::Page page = context.new_page();
    page.on_dialog([](browser::Dialog& dialog) { dialog.dismiss(); });

    const PrinterFrames frames = ricoh_login_navigate(page, log, ip, admin_id, admin_pw);
    const auto end_session = [&] {
        ricoh_logout(frames.header_frame, log);
        context.close();
        browser.close();
        driver.stop();
    };
    for (std::size_t i = 0; i < users.size(); ++i) {
        if (events.stop_requested && events.stop_requested()) {
            const std::string done =
                std::to_string(i) + "/" + std::to_string(users.size()) + "명 등록 후 중지";
            log.log("⏹ 중지 요청: " + done);
            end_session();
            throw StopRequested("중지 요청: " + done);
        }
        if (events.entry_started) events.entry_started(i);
        const common::UserEntry& user = users[i];
        add_email_recipient(frames.work_frame, log, common::trim(user.name), common::trim(user.email));
        if (events.entry_registered) events.entry_registered(i);
        click_refresh_and_wait(frames.work_frame, log, list_ready_ms);
    }
    end_session();
}

void run_register(const std::string& ip, const std::string& admin_id, const std::string& admin_pw,
                  const common::UserList& users, bool headful, common::UILogger& log) {
    run_register(ip, admin_id, admin_pw, users, headful, log, RunEvents{});
}

void run_register(const std::string& ip, const std::string& admin_id, const std::string& admin_pw,
                  const common::UserList& users, bool headful, common::UILogger& log,
                  const RunEvents& events) {
    run_register_with(system_browser_candidates(), ip, admin_id, admin_pw, users, headful, log, events);
}

}  // namespace automation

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
                       const common::UserList& users, bool headful, common::UILogger& log) {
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
    for (const common::UserEntry& user : users) {
        add_email_recipient(frames.work_frame, log, common::trim(user.name), common::trim(user.email));
        click_refresh_and_wait(frames.work_frame, log, 40000);
    }
    ricoh_logout(frames.header_frame, log);

    context.close();
    browser.close();
    driver.stop();
}

void run_register(const std::string& ip, const std::string& admin_id, const std::string& admin_pw,
                  const common::UserList& users, bool headful, common::UILogger& log) {
    run_register_with(system_browser_candidates(), ip, admin_id, admin_pw, users, headful, log);
}

}  // namespace automation

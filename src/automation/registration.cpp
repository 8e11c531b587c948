#include "automation/registration.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "automation/browser_discovery.h"
#include "automation/printer_navigation.h"
#include "automation/recipient_wizard.h"
#include "browser/driver.h"
#include "browser/profiles.h"
#include "common/text.h"

namespace automation {

namespace {

// A profile left on disk holds the printer's session cookie: the administrator must hear of it.
void warn_unremoved(common::UILogger& log, const std::vector<std::filesystem::path>& profiles) {
    for (const auto& profile : profiles)
        log.log("주의: 임시 프로필을 지우지 못했습니다: " + common::path_to_utf8(profile));
}

// Stops the driver however the run ends, and says which profiles stayed.
class DriverStop {
public:
    DriverStop(browser::Driver& driver, common::UILogger& log) : driver_(driver), log_(log) {}
    DriverStop(const DriverStop&) = delete;
    DriverStop& operator=(const DriverStop&) = delete;
    // On the way out of a failed run: the failure goes on whatever the log does.
    ~DriverStop() {
        try {
            (*this)();
        } catch (...) {
        }
    }
    void operator()() const { warn_unremoved(log_, driver_.stop()); }

private:
    browser::Driver& driver_;
    common::UILogger& log_;
};

}  // namespace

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

    // Earlier runs that ended without their clean-up (a crash, a kill) left their profiles.
    warn_unremoved(log, browser::remove_abandoned_profiles());

    // Leaving this scope in any way ends the browser and removes its profile.
    browser::Driver driver;
    const DriverStop stop_driver(driver, log);
    browser::Browser browser = driver.launch({.executable = found->path, .headless = !headful});
    browser::BrowserContext context = browser.new_context();
    browser::Page page = context.new_page();
    page.on_dialog([](browser::Dialog& dialog) { dialog.dismiss(); });

    const PrinterFrames frames = ricoh_login_navigate(page, log, ip, admin_id, admin_pw);
    const auto end_session = [&] {
        ricoh_logout(frames.header_frame, log);
        context.close();
        browser.close();
        stop_driver();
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
        click_refresh_and_wait(frames.work_frame, log, timeouts::list_ready);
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

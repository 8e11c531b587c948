// Shows a diagnostic file as the administrator opens it: a sample failure on the simulated
// printer's list, captured as a run captures it (screenshot, frames, log), rendered in headless Chromium and
// saved:
//   diagnostic_screenshot out.png [HEIGHT [FROM]]
// Not a test: for looking at the page, HEIGHT pixels of it (default 1400) from FROM down (default 0).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "automation/diagnostic_capture.h"
#include "automation/diagnostic_file.h"
#include "automation/printer_navigation.h"
#include "browser/driver.h"
#include "browser/errors.h"
#include "browser/page.h"
#include "browser/protocol/browser_process.h"
#include "browser/protocol/page_session.h"
#include "platform/temp_dir.h"
#include "printer_sim/printer_sim.h"
#include "support/environment.h"
#include "support/test_browser.h"

namespace {

using browser::protocol::PageSession;

std::string decoded_base64(const std::string& text) {
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = c ? std::strchr(alphabet, c) : nullptr;
        if (!at) continue;
        value = value << 6 | static_cast<unsigned>(at - alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(value >> bits & 0xFF);
        }
    }
    return out;
}

// The page from `top` down, `height` pixels of it, laid out `width` wide.
std::string screenshot(PageSession& session, int width, int height, int top = 0) {
    session.call("Emulation.setDeviceMetricsOverride",
                 {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
    const nlohmann::json clip{{"x", 0}, {"y", top}, {"width", width}, {"height", height}, {"scale", 1}};
    return session
        .call("Page.captureScreenshot",
              {{"format", "png"}, {"clip", clip}, {"captureBeyondViewport", true}})["data"]
        .get<std::string>();
}

// A failure on a logged-in list whose header names the ID and whose rows hold others' addresses,
// captured as a run captures it.
automation::Diagnostic sample(const printer_sim::Simulator& printer) {
    browser::Driver driver;
    browser::Browser browser = driver.launch({.executable = test_support::test_browser(), .headless = true});
    browser::Page page = browser.new_context().new_page();
    common::UILogger log;
    page.goto_url(printer.main_url());
    page.frame_locator("[title=\"머리글 영역\"]").get_by_role("link", "로그인").click();
    page.locator("input[name=\"userid_work\"]").fill("admin");
    page.get_by_role("button", "로그인").click();
    const auto work = page.frame_locator("frame[name=\"work\"]");
    automation::goto_addressbook(work, log);
    work.locator("#listStatus").wait_for();
    const std::vector<std::string> lines = {
        "[09:00:01] 접속: " + printer.main_url(), "[09:00:02] 클릭: 로그인 제출",
        "[09:00:03] 등록 시작: 이름='김민수', 이메일='kim.minsu@example.com'",
        "[09:00:28] ❌ 타임아웃: 시간 초과(25000 ms): 링크 '사용자 추가' 표시 대기"};
    return automation::capture_diagnostic(
        browser, page, printer.address(),
        std::make_exception_ptr(browser::TimeoutError("시간 초과(25000 ms): 링크 '사용자 추가' 표시 대기")),
        lines, {.admin_id = "admin", .admin_pw = "비밀번호1234", .own_emails = {"kim.minsu@example.com"}});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.png [HEIGHT [FROM]]\n", argv[0]);
        return 2;
    }
    const int height = argc > 2 ? std::atoi(argv[2]) : 1400;
    const int from = argc > 3 ? std::atoi(argv[3]) : 0;
    printer_sim::Model model;
    model.header_shows_user = true;
    model.list_address_forms = true;
    model.list_add_link = false;
    model.entries_before = {{"이지영", "lee.jiyoung@example.com", true, false},
                            {"김민수", "kim.minsu@example.com", true, false}};
    printer_sim::Simulator printer(model);
    const automation::Diagnostic d = sample(printer);
    const auto process = browser::protocol::BrowserProcess::launch(
        {.executable = test_support::test_browser(), .headless = true});
    const auto context = process->call("Target.createBrowserContext", {{"disposeOnDetach", true}});
    const auto session = PageSession::open(process, context.value("browserContextId", std::string()));
    browser::Page page(session);

    const platform::TempDir folder("diagnostic-screenshot-");
    const auto file = folder.path() / test_support::path_from_utf8(automation::diagnostic_file_name(d));
    std::ofstream(file, std::ios::binary) << automation::diagnostic_html(d);
    page.goto_url("file://" + test_support::utf8(file));
    const auto size = session->call("Page.getLayoutMetrics")["cssContentSize"];
    std::printf("the page is %d pixels high\n", size["height"].get<int>());
    std::ofstream(argv[1], std::ios::binary) << decoded_base64(screenshot(*session, 1100, height, from));
    return 0;
}

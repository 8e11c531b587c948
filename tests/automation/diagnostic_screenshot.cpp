// Shows a diagnostic file as the administrator opens it: a sample failure on the simulated
// printer, with that page's screenshot, frames and a log, rendered in headless Chromium and saved:
//   diagnostic_screenshot out.png [HEIGHT [FROM]]
// Not a test: for looking at the page, HEIGHT pixels of it (default 1400) from FROM down (default 0).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "automation/diagnostic_file.h"
#include "browser/page.h"
#include "browser/protocol/browser_process.h"
#include "browser/protocol/page_session.h"
#include "platform/temp_dir.h"
#include "printer_sim/printer_sim.h"
#include "support/environment.h"
#include "support/test_browser.h"

namespace {

using browser::detail::PageSession;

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

std::string outer_html(const browser::Locator& html) {
    return html.evaluate("el => el.outerHTML").get<std::string>();
}

automation::Diagnostic sample(browser::Page& page, PageSession& session, const std::string& browser_version,
                              const printer_sim::Simulator& printer) {
    page.goto_url(printer.main_url());
    const auto work = page.frame_locator("frame[name=\"work\"]");
    work.locator("body").wait_for();
    automation::Diagnostic d;
    d.printer = "127.0.0.1:" + std::to_string(printer.port());
    d.at = std::chrono::system_clock::now();
    d.failure =
        "시간 초과(20000 ms): 링크 '장치 관리' 표시 대기\n프린터 페이지: 주소록 편집 권한이 없습니다.";
    d.kind = "시간 초과 (timeout)";
    d.program_version = "1.4.0";
    d.browser_version = browser_version;
    d.screenshot_png = screenshot(session, 1024, 640);
    const automation::DiagnosticSecrets secrets{
        .admin_id = "admin", .admin_pw = "비밀번호1234", .own_emails = {"kim.minsu@example.com"}};
    d.frames = {
        {.url = printer.main_url(), .title = "Web Image Monitor", .html = outer_html(page.locator("html"))},
        {.url = "(머리글 영역)",
         .title = "",
         .html = outer_html(page.frame_locator("frame[name=\"header\"]").locator("html"))},
        {.url = "(작업 영역)", .title = "", .html = outer_html(work.locator("html"))}};
    for (auto& frame : d.frames) frame.html = automation::redacted(frame.html, secrets);
    for (const char* line :
         {"[09:00:01] 프린터 127.0.0.1: 시작 (등록할 항목 2개)", "[09:00:02] 로그인 (ID: admin)",
          "[09:00:03] 등록 중: 김민수 <kim.minsu@example.com>",
          "[09:00:04] 주소록에 이미 있음: lee.jiyoung@example.com",
          "[09:00:24] ❌ 시간 초과(20000 ms): 링크 '장치 관리' 표시 대기"})
        d.log.push_back(automation::redacted(line, secrets));
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.png [HEIGHT [FROM]]\n", argv[0]);
        return 2;
    }
    const int height = argc > 2 ? std::atoi(argv[2]) : 1400;
    const int from = argc > 3 ? std::atoi(argv[3]) : 0;
    printer_sim::Simulator printer;
    const auto process = browser::detail::BrowserProcess::launch(
        {.executable = test_support::test_browser(), .headless = true});
    const auto context = process->call("Target.createBrowserContext", {{"disposeOnDetach", true}});
    const auto session = PageSession::open(process, context.value("browserContextId", std::string()));
    browser::Page page(session);
    const automation::Diagnostic d =
        sample(page, *session, process->call("Browser.getVersion")["product"].get<std::string>(), printer);

    const platform::TempDir folder("diagnostic-screenshot-");
    const auto file = folder.path() / test_support::path_from_utf8(automation::diagnostic_file_name(d));
    std::ofstream(file, std::ios::binary) << automation::diagnostic_html(d);
    page.goto_url("file://" + test_support::utf8(file));
    const auto size = session->call("Page.getLayoutMetrics")["cssContentSize"];
    std::printf("the page is %d pixels high\n", size["height"].get<int>());
    std::ofstream(argv[1], std::ios::binary) << decoded_base64(screenshot(*session, 1100, height, from));
    return 0;
}

// The diagnostic file as a browser opens it: a printer's page that would load and run things,
// shown as its source, and nothing loaded or run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "automation/diagnostic_file.h"
#include "browser/driver.h"
#include "platform/temp_dir.h"
#include "support/environment.h"
#include "support/eventually.h"
#include "support/test_browser.h"

namespace {

using testing::HasSubstr;

// Counts every request that reaches it, whatever it asks for.
class CountingServer {
public:
    CountingServer() {
        http_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            response.status = 204;
            return httplib::Server::HandlerResponse::Handled;
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CountingServer() {
        http_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    int requests() const { return requests_; }

private:
    httplib::Server http_;
    std::atomic<int> requests_{0};
    int port_ = 0;
    std::thread thread_;
};

// What a printer's page might hold that loads or runs something, each asking the server.
std::string loading_page(const CountingServer& server) {
    return "<html><head><link rel=\"stylesheet\" href=\"" + server.url("/style") + "\"></head><body>" +
           "<img src=\"" + server.url("/pixel") + "\">" + "<iframe src=\"" + server.url("/frame") +
           "\"></iframe>" + "<script>fetch(\"" + server.url("/script") + "\")</script></body></html>";
}

const std::string one_pixel_png =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

class DiagnosticPage : public testing::Test {
protected:
    // `html` as a file in the temporary folder, opened as a person opens it, once loaded whole.
    void open(const std::string& name, const std::string& html) {
        const auto path = folder.path() / test_support::path_from_utf8(name);
        std::ofstream(path, std::ios::binary) << html;
        page.goto_url("file://" + test_support::utf8(path));
        ASSERT_TRUE(test_support::eventually(
            [&] { return page.locator("html").evaluate("() => document.readyState") == "complete"; }));
    }
    std::string in_page(const std::string& js) {
        return page.locator("html").evaluate(js).get<std::string>();
    }

    CountingServer server;
    platform::TempDir folder{"diagnostic-page-"};
    browser::Driver driver;
    browser::Page page = driver.launch({.executable = test_support::test_browser(), .headless = true})
                             .new_context()
                             .new_page();
};

TEST_F(DiagnosticPage, ShowsThePrintersPageAsTextAndLoadsNothing) {
    automation::Diagnostic d;
    d.printer = "127.0.0.1:" + std::to_string(server.port());
    d.failure = "시간 초과(20000 ms): 링크 '장치 관리' 표시 대기";
    d.frames = {{.url = server.url("/web/main.cgi"),
                 .title = "</pre><script>fetch(\"" + server.url("/title") + "\")</script>",
                 .html = loading_page(server)}};
    d.screenshot_png = one_pixel_png;
    d.log = {"[09:00:01] <img src=\"" + server.url("/log") + "\">"};
    open(automation::diagnostic_file_name(d), automation::diagnostic_html(d));
    // A fetch a script would make after loading has time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(server.requests(), 0);

    EXPECT_EQ(
        in_page(
            "() => String(document.querySelectorAll('script, iframe, frame, object, embed, link').length)"),
        "0");
    // The one image, the screenshot, shown from its data.
    EXPECT_EQ(
        in_page("() => [...document.images].map(i => i.src.slice(0, 22) + ' ' + i.naturalWidth).join()"),
        "data:image/png;base64, 1");
    const std::string text = in_page("() => document.body.innerText");
    EXPECT_THAT(text, HasSubstr("<img src=\"" + server.url("/pixel") + "\">"));
    EXPECT_THAT(text, HasSubstr("<script>fetch(\"" + server.url("/script") + "\")</script>"));
    EXPECT_THAT(text, HasSubstr("</pre><script>fetch(\"" + server.url("/title") + "\")</script>"));
    EXPECT_THAT(text, HasSubstr("[09:00:01] <img src=\"" + server.url("/log") + "\">"));
    EXPECT_THAT(text, HasSubstr("표시 대기"));
}

// The same page opened as it stands does ask the server: the count above can see a load.
TEST_F(DiagnosticPage, WouldSeeWhatTheUnescapedPageLoads) {
    open("as-it-stands.html", loading_page(server));
    EXPECT_TRUE(test_support::eventually([&] { return server.requests() >= 3; }));
}

}  // namespace

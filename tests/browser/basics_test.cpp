// Opening pages and reading them: the first things any run does.
#include <chrono>

#include "browser/errors.h"
#include "browser_fixture.h"

namespace browser_test {

namespace {

using Basics = BrowserTest;

TEST_F(Basics, GotoWaitsForTheDocumentAndQueriesSeeIt) {
    open("/basic.html");
    // url() builds the address from the same suite server, so the page ends at exactly the URL it
    // was sent to.
    EXPECT_EQ(page().url(), url("/basic.html"));
    EXPECT_EQ(page().locator("p.item").count(), 3);
    EXPECT_EQ(page().locator("#greeting").evaluate("(el) => el.textContent").get<std::string>(),
              "안녕하세요");
    // The extra argument to evaluate becomes the function's second parameter: "H1" plus "!" gives
    // "H1!".
    EXPECT_EQ(page().locator("#greeting").evaluate("(el, arg) => el.tagName + arg", "!").get<std::string>(),
              "H1!");
}

TEST_F(Basics, TheFirstBlankPageCanBeQueriedToo) {
    // Before any open, a fresh page already holds about:blank with a body that can be queried.
    EXPECT_EQ(page().locator("body").count(), 1);
    EXPECT_EQ(page().locator("body").evaluate("(el) => el.ownerDocument.URL").get<std::string>(),
              "about:blank");
}

TEST_F(Basics, ThePagesOwnScriptsNeverSeeOurCode) {
    open("/isolation.html");
    page().locator("#look").click();
    // The page's own script records three lookups in data-seen. All three being undefined shows
    // that the layer's names do not reach the page's scripts.
    EXPECT_EQ(data_of(page().locator("#look"), "seen"), "undefined,undefined,undefined");
}

TEST_F(Basics, GotoToAClosedPortFailsPromptlyWithTheBrowsersErrorText) {
    const std::string target = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
    const auto start = std::chrono::steady_clock::now();
    try {
        // A refused connection must surface as a NavigationError that carries the browser's net
        // error, not as a time-out at 30 s; the elapsed-time check below bounds it at 5 s.
        page().goto_url(target, {.timeout_ms = 30000});
        FAIL() << "goto_url succeeded";
    } catch (const browser::TimeoutError& e) {
        FAIL() << "timed out: " << e.what();
    } catch (const browser::NavigationError& e) {
        EXPECT_EQ(e.net_error(), "net::ERR_CONNECTION_REFUSED");
        EXPECT_STREQ(e.what(),
                     ("페이지를 열지 못했습니다: " + target + " (net::ERR_CONNECTION_REFUSED)").c_str());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace browser_test

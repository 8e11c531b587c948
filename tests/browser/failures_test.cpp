// How calls fail: the kind each failure tells, what a launch that fails says, and what a failed
// call leaves behind.
#include <chrono>
#include <optional>

#include "browser/errors.h"
#include "browser/protocol/browser_process.h"
#include "browser/protocol/page_session.h"
#include "browser/protocol/world.h"
#include "browser_fixture.h"
#include "support/environment.h"

namespace browser_test {

namespace {

using browser::ErrorKind;
using browser::protocol::BrowserProcess;
using browser::protocol::Deadline;
using browser::protocol::PageSession;

// These tests reach below the public face (a page's own protocol session), so they launch a
// browser of their own; the suite's server serves the pages.
class Failures : public BrowserTest {
protected:
    std::shared_ptr<PageSession> open_session() {
        const auto context = own_->call("Target.createBrowserContext", {{"disposeOnDetach", true}});
        return PageSession::open(own_, context.value("browserContextId", std::string()));
    }
    std::shared_ptr<BrowserProcess> own_ = BrowserProcess::launch(chromium());
};

struct KindCase {
    const char* name;
    void (*fail)(browser::Page& page, PageSession& session);  // on basic.html
    ErrorKind kind;
};

TEST_F(Failures, EachErrorTellsItsKind) {
    const KindCase cases[] = {
        {"a wait that runs out of time",
         [](browser::Page& p, PageSession&) { p.locator("#never").wait_for({.timeout_ms = 200}); },
         ErrorKind::timeout},
        {"an action on a query that finds several",
         [](browser::Page& p, PageSession&) { p.locator("p.item").click(); }, ErrorKind::strict},
        {"a command the browser refuses",
         [](browser::Page& p, PageSession&) { p.goto_url("no address at all"); }, ErrorKind::protocol},
        {"a navigation that fails",
         [](browser::Page& p, PageSession&) {
             p.goto_url("http://127.0.0.1:" + std::to_string(closed_port()) + "/");
         },
         ErrorKind::navigation},
        {"a navigation that loads no document",
         [](browser::Page& p, PageSession&) { p.goto_url(url("/no-content")); }, ErrorKind::navigation},
        {"the wrong kind of element", [](browser::Page& p, PageSession&) { p.locator("h1").input_value(); },
         ErrorKind::other},
        {"a call on a closed page",
         [](browser::Page& p, PageSession&) {
             p.close();
             p.locator("h1").count();
         },
         ErrorKind::closed},
        {"a call on a crashed page",
         [](browser::Page& p, PageSession& session) {
             session.send("Page.crash", nlohmann::json::object());
             p.locator("h1").wait_for({.state = browser::ElementState::hidden});
         },
         ErrorKind::crashed},
    };
    for (const auto& c : cases) {
        const auto session = open_session();
        browser::Page page(session);
        page.goto_url(url("/basic.html"));
        try {
            c.fail(page, *session);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const browser::Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
            EXPECT_EQ(dynamic_cast<const browser::TimeoutError*>(&e) != nullptr, c.kind == ErrorKind::timeout)
                << c.name;
        }
    }
}

TEST_F(Failures, ABrowserThatHasGoneFailsEveryCallAsClosed) {
    const auto session = open_session();
    browser::Page page(session);
    page.goto_url(url("/basic.html"));
    own_->kill();
    for (const auto& call : {+[](browser::Page& p) { p.locator("h1").count(); },
                             +[](browser::Page& p) { p.goto_url("about:blank"); }}) {
        try {
            call(page);
            ADD_FAILURE() << "no error";
        } catch (const browser::Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::closed) << e.what();
        }
    }
}

// A protocol error is told apart where it arrives, from the browser's own answer: stale when the
// command named what the page has replaced since (a document's context, a frame, a node, an
// object), which the layer tries again with fresh ones; a malformed command otherwise, which no
// retry mends and which must fail at once, not at its deadline as a time-out.
TEST_F(Failures, OnlyWhatThePageReplacedCountsAsStale) {
    const auto session = open_session();
    browser::Page page(session);
    page.goto_url(url("/basic.html"));
    const auto body = session->call("Runtime.evaluate", {{"expression", "document.body"}});
    const std::string old_body = body["result"].value("objectId", std::string());
    page.goto_url(url("/form.html"));

    struct Command {
        const char* name;
        std::string method;
        nlohmann::json params;
        ErrorKind kind;
    };
    const Command commands[] = {
        {"an object of the document left",
         "Runtime.callFunctionOn",
         {{"functionDeclaration", "function() { return 1; }"}, {"objectId", old_body}},
         ErrorKind::stale},
        {"a frame that is not there",
         "Page.createIsolatedWorld",
         {{"frameId", "no-such-frame"}},
         ErrorKind::stale},
        {"a context that is not there",
         "Runtime.evaluate",
         {{"expression", "1"}, {"contextId", 987654}},
         ErrorKind::stale},
        {"a frame id of the wrong type", "Page.createIsolatedWorld", {{"frameId", 42}}, ErrorKind::protocol},
        {"a call naming neither object nor context",
         "Runtime.callFunctionOn",
         {{"functionDeclaration", "function() { return 1; }"}},
         ErrorKind::protocol},
        {"an object id of no kind the browser knows",
         "DOM.describeNode",
         {{"objectId", "no such id"}},
         ErrorKind::protocol},
    };
    for (const Command& c : commands) {
        try {
            session->call(c.method, c.params);
            ADD_FAILURE() << c.name << ": answered";
        } catch (const browser::Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
        }
    }

    // So the layer's own calls try a replaced object again and fail a malformed one at once.
    const auto deadline = Deadline::in(10000, "the call on the element");
    const std::string tag = "function(el) { return el.tagName; }";
    EXPECT_FALSE(browser::protocol::call_on_object(*session, old_body, tag, nullptr, deadline).done());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(browser::protocol::call_on_object(*session, "no such id", tag, nullptr, deadline),
                 browser::Error);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

// Without its display a shown browser exits at once; only its own words on its standard error
// say why, and the launch's error brings them.
TEST(LaunchFailure, AShownBrowserWithoutADisplaySaysWhy) {
    const test_support::ScopedEnv display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt);
    browser::Driver driver;
    try {
        driver.launch({.executable = chromium().executable, .headless = false});
        FAIL() << "launched without a display";
    } catch (const browser::TimeoutError& e) {
        FAIL() << "only at its time-out: " << e.what();
    } catch (const browser::Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::closed);
        EXPECT_NE(std::string(e.what()).find("Missing X server or $DISPLAY"), std::string::npos) << e.what();
    }
}

// A command the page never answers in time: a promise that never settles, awaited.
const std::pair<std::string, nlohmann::json> never_answered{
    "Runtime.evaluate", {{"expression", "new Promise(() => {})"}, {"awaitPromise", true}}};
const std::pair<std::string, nlohmann::json> answered_at_once{"Runtime.evaluate", {{"expression", "1 + 1"}}};

TEST_F(Failures, CommandsThatTimedOutAreNoLongerPending) {
    const auto page = open_session();
    auto& connection = own_->connection();
    ASSERT_EQ(connection.pending_commands(), 0u);
    // Alone, and first of several sent together: each one not collected is forgotten.
    const std::vector<std::vector<std::pair<std::string, nlohmann::json>>> batches{
        {never_answered}, {never_answered, answered_at_once, never_answered}};
    for (const auto& batch : batches) {
        EXPECT_THROW(page->call_all(batch, Deadline::in(300, "the never answered command")),
                     browser::TimeoutError);
        EXPECT_EQ(connection.pending_commands(), 0u) << batch.size() << " commands";
    }
    // The session is as good as before.
    EXPECT_EQ(page->call(answered_at_once.first, answered_at_once.second)["result"]["value"], 2);
}

}  // namespace
}  // namespace browser_test

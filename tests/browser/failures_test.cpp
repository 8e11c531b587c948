// How calls fail, and what a failed call leaves behind.
#include "browser/browser_process.h"
#include "browser/errors.h"
#include "browser/page_session.h"
#include "browser_fixture.h"

namespace browser_test {

void BrowserTest::add_handlers(httplib::Server&) {}

namespace {

using browser::detail::BrowserProcess;
using browser::detail::Deadline;
using browser::detail::PageSession;

// A command the page never answers in time: a promise that never settles, awaited.
const std::pair<std::string, nlohmann::json> never_answered{
    "Runtime.evaluate", {{"expression", "new Promise(() => {})"}, {"awaitPromise", true}}};
const std::pair<std::string, nlohmann::json> answered_at_once{"Runtime.evaluate", {{"expression", "1 + 1"}}};

TEST(Failures, CommandsThatTimedOutAreNoLongerPending) {
    const auto browser = BrowserProcess::launch(chromium());
    const auto context = browser->call("Target.createBrowserContext", {{"disposeOnDetach", true}});
    const auto page = PageSession::open(browser, context.value("browserContextId", std::string()));
    auto& connection = browser->connection();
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

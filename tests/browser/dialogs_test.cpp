// Dialogs never stall the page: answered as they open.
#include <mutex>
#include <vector>

#include "browser/errors.h"
#include "browser_fixture.h"

namespace browser_test {

namespace {

using Dialogs = BrowserTest;

TEST_F(Dialogs, WithoutAHandlerEveryDialogIsDismissed) {
    open("/dialogs.html");
    // With no on_dialog handler, each dialog is dismissed: the alert just closes, confirm yields
    // false and prompt yields null.
    page().locator("#alert").click({.timeout_ms = 10000});
    EXPECT_EQ(data_of(page().locator("#alert"), "done"), "yes");
    page().locator("#confirm").click({.timeout_ms = 10000});
    EXPECT_EQ(data_of(page().locator("#confirm"), "result"), "false");
    page().locator("#prompt").click({.timeout_ms = 10000});
    EXPECT_EQ(data_of(page().locator("#prompt"), "result"), "null");
    // Leaving is refused: the page stays.
    page().locator("#leave").click({.timeout_ms = 10000});
    // #leave still being found shows that the beforeunload dialog was dismissed and the page was
    // not left.
    EXPECT_EQ(page().locator("#leave").count(), 1);
}

TEST_F(Dialogs, TheHandlerSeesEachDialogAndAnswersIt) {
    struct Seen {
        std::string type, message;
    };
    // The mutex guards seen against the handler's calls; the test also takes it before reading the
    // results.
    std::mutex mutex;
    std::vector<Seen> seen;
    page().on_dialog([&](browser::Dialog& dialog) {
        {
            std::lock_guard lock(mutex);
            seen.push_back({dialog.type(), dialog.message()});
        }
        // Prompt is answered with text and confirm is accepted. Anything else, here the
        // beforeunload dialog, is dismissed so the page stays.
        if (dialog.type() == "prompt") {
            dialog.accept("입력값");
        } else if (dialog.type() == "confirm") {
            dialog.accept();
        } else {
            dialog.dismiss();
        }
    });
    open("/dialogs.html");
    page().locator("#confirm").click({.timeout_ms = 10000});
    EXPECT_EQ(data_of(page().locator("#confirm"), "result"), "true");
    page().locator("#prompt").click({.timeout_ms = 10000});
    EXPECT_EQ(data_of(page().locator("#prompt"), "result"), "입력값");
    page().locator("#leave").click({.timeout_ms = 10000});
    EXPECT_EQ(page().locator("#leave").count(), 1);
    std::lock_guard lock(mutex);
    // Exactly three dialogs reach the handler, in the order of the clicks, so opening the page
    // raised none.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, "confirm");
    EXPECT_EQ(seen[0].message, "확인할까요?");
    EXPECT_EQ(seen[1].type, "prompt");
    EXPECT_EQ(seen[2].type, "beforeunload");
}

}  // namespace
}  // namespace browser_test

// Locator::or_: the elements of either locator, waited for together, strict when acted on.
#include <gmock/gmock.h>

#include "browser/errors.h"
#include "browser_fixture.h"

namespace browser_test {

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Or = BrowserTest;

// Adds a button with `id` and `label` to the wizard form after `ms` milliseconds.
void add_button_later(browser::Page& page, const std::string& id, const std::string& label, int ms) {
    // The script runs in the page with the #wizard element as `form` and the JSON object as `b`.
    // setTimeout makes the call return before the button exists, so even with `ms` 0 the button is
    // added in a later task.
    page.locator("#wizard").evaluate(
        "(form, b) => setTimeout(() => { const e = document.createElement('input'); e.type = 'button';"
        " e.id = b.id; e.value = b.label; form.append(e); }, b.ms)",
        {{"id", id}, {"label", label}, {"ms", ms}});
}

// One case per button that shows up: `name` labels a failure, and `id` and `label` give the one
// button handed to add_button_later.
struct ComesFirst {
    const char* name;
    const char* id;
    const char* label;
};

// Each case adds only one of the two buttons, 200 ms after opening. The wait on the union's
// first() must end as soon as that one appears, and the union must then list it alone.
TEST_F(Or, AWaitOnFirstEndsWithWhicheverElementShowsFirst) {
    const ComesFirst cases[] = {{"next first", "next", "다음으로 이동"},
                                {"confirm first", "confirm", "확인"}};
    for (const auto& c : cases) {
        // Opening the page again gives each case the page without the previous case's button.
        open("/either.html");
        // Both locators are made before their button exists; they are resolved when used, not when
        // made.
        const auto next = page().get_by_role("button", "다음으로 이동");
        const auto confirm = page().get_by_role("button", "확인");
        add_button_later(page(), c.id, c.label, 200);
        // The other one never comes: a wait that needed it would sit out the whole minute.
        next.or_(confirm).first().wait_for({.timeout_ms = 60000});
        EXPECT_THAT(ids_of(next.or_(confirm)), ElementsAre(c.id)) << c.name;
    }
}

TEST_F(Or, MatchesBothInDocumentOrderWithoutRepeats) {
    open("/either.html");
    // confirm is appended before next, so document order is confirm, next, whatever order the
    // locators are joined in.
    add_button_later(page(), "confirm", "확인", 0);
    add_button_later(page(), "next", "다음으로 이동", 0);
    const auto next = page().get_by_role("button", "다음으로 이동");
    const auto confirm = page().get_by_role("button", "확인");
    // Both timers have 0 ms and confirm's was set first, so by the time next exists confirm is
    // there too.
    next.wait_for({.timeout_ms = 10000});
    EXPECT_THAT(ids_of(next.or_(confirm)), ElementsAre("confirm", "next"));
    // As expected here, #later follows the wizard's buttons in the document, so the result order
    // comes from the page and not from the order of or_.
    EXPECT_THAT(ids_of(page().locator("#later").or_(next)), ElementsAre("next", "later"));
    // Joining a locator with itself yields each element once.
    EXPECT_THAT(ids_of(next.or_(next)), ElementsAre("next"));
    EXPECT_EQ(next.or_(confirm).first().description(), "버튼 '다음으로 이동' 또는 버튼 '확인' 중 첫 번째");
}

// An action on the union with two matches must fail with the strict-mode error. A time-out fails
// the test in its own catch, so only some other browser::Error reaches the message checks.
TEST_F(Or, AnActionOnTheBareOrFailsWhenBothMatch) {
    open("/either.html");
    add_button_later(page(), "next", "다음으로 이동", 0);
    add_button_later(page(), "confirm", "확인", 0);
    const auto either =
        page().get_by_role("button", "다음으로 이동").or_(page().get_by_role("button", "확인"));
    // first() is not strict, so this wait ends once any match exists.
    either.first().wait_for({.timeout_ms = 10000});
    try {
        either.click({.timeout_ms = 5000});
        FAIL() << "clicked one of two";
    } catch (const browser::TimeoutError& e) {
        FAIL() << e.what();
    } catch (const browser::Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("strict mode 위반"));
        EXPECT_THAT(e.what(), HasSubstr("요소가 2개입니다"));
    }
    // first() narrows the union to one element, so the same click goes through.
    EXPECT_NO_THROW(either.first().click({.timeout_ms = 5000}));
}

TEST_F(Or, WorksInAFrameAndRefusesLocatorsOfDifferentFrames) {
    open("/frameset.html");
    const auto work = page().frame_locator("frame[name=\"work\"]");
    // Another reference to the same frame is the same frame.
    const auto same_work = page().frame_locator("frame[name=\"work\"]");
    // The text is not in the frame, so the union matches only the button: count() is 1.
    const auto either = work.get_by_role("button", "누르기").or_(same_work.get_by_text("없는 글"));
    either.first().wait_for({.timeout_ms = 10000});
    EXPECT_EQ(either.count(), 1);

    const auto header = page().frame_locator("[title=\"머리글 영역\"]");
    // One locator in the header frame and one on the top page itself: each is in a frame other
    // than `work`'s.
    for (const auto& other : {header.get_by_role("link", "작업 2로"), page().locator("frame")}) {
        try {
            (void)work.get_by_role("button", "누르기").or_(other);
            FAIL() << "joined " << other.description();
        } catch (const browser::Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("같은 프레임에 있어야 합니다")) << other.description();
        }
    }
}

}  // namespace
}  // namespace browser_test

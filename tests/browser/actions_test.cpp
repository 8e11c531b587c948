// Actions wait until a person could do them, then do them with real input events.
#include <chrono>

#include "browser/errors.h"
#include "browser_fixture.h"

namespace browser_test {

namespace {

using Actions = BrowserTest;
using Clock = std::chrono::steady_clock;

TEST_F(Actions, AClickWaitsWhileAnOverlayCoversTheTarget) {
    open("/overlay.html");
    // Without force, the click keeps retrying until nothing covers #target and only then sends the
    // event. The overlay's count of 0 afterwards shows that the wait outlasted the overlay, within
    // the 10 s limit.
    page().locator("#target").click({.timeout_ms = 10000});
    EXPECT_EQ(data_of(page().locator("#target"), "clicked"), "yes");
    EXPECT_EQ(page().locator("#overlay").count(), 0);
}

TEST_F(Actions, AForcedClickDoesNotWaitForTheOverlay) {
    open("/overlay.html?ms=5000");
    // force skips the wait for an uncovered target, so the real input event goes to whatever lies
    // at the target's point at that moment.
    page().locator("#target").click({.force = true, .timeout_ms = 10000});
    // The click landed where a person's would have: on the overlay, still there.
    EXPECT_EQ(data_of(page().locator("#overlay"), "clicked"), "yes");
    // data_of reads a missing data-clicked as an empty string, so this shows the event never
    // passed through the overlay to #target.
    EXPECT_EQ(data_of(page().locator("#target"), "clicked"), "");
}

TEST_F(Actions, ACoveredTargetTimesOutSayingWhatWasAwaited) {
    open("/actions.html");
    // The appended div is never removed, so the click can only end at its 500 ms deadline.
    page().locator("body").evaluate(
        "(body) => { const d = document.createElement('div'); d.id = 'overlay'; body.appendChild(d); }");
    try {
        page().locator("#target").click({.timeout_ms = 500});
        FAIL() << "clicked through the overlay";
    } catch (const browser::TimeoutError& e) {
        // The time-out message carries the limit in ms, the selector, the action and the covering
        // element, written as tag#id.
        EXPECT_STREQ(e.what(), "시간 초과(500 ms): 요소 '#target' 클릭 — 다른 요소에 가려짐: div#overlay");
    }
}

TEST_F(Actions, AMovingTargetIsNeverStableButAForcedClickLands) {
    open("/actions.html");
    // hover waits for a target that holds still, which #moving never does, so it fails after 1 s.
    // The forced click skips that check and lands anyway.
    EXPECT_THROW(page().locator("#moving").hover({.timeout_ms = 1000}), browser::TimeoutError);
    page().locator("#moving").click({.force = true, .timeout_ms = 5000});
    EXPECT_EQ(data_of(page().locator("#moving"), "clicked"), "yes");
}

TEST_F(Actions, ClickScrollsAFarElementIntoView) {
    open("/actions.html");
    // The click brings #far into view before sending the event, so it lands although the element
    // starts outside the viewport.
    page().locator("#far").click({.timeout_ms = 5000});
    EXPECT_EQ(data_of(page().locator("#far"), "clicked"), "yes");
}

TEST_F(Actions, HoverOpensMenus) {
    struct Case {
        const char* top;
        const char* item;
    };
    // Each case pairs a menu's top element with an item that is hidden until that top element is
    // hovered.
    const Case cases[] = {{"#css-top", "#css-sub"}, {"#mouse-top", "#mouse-item"}};
    open("/actions.html");
    for (const auto& c : cases) {
        EXPECT_FALSE(page().locator(c.item).is_visible()) << c.top;
        page().locator(c.top).hover({.timeout_ms = 5000});
        // The item may show only after hover returns, so the test waits for it before asserting
        // visibility.
        page().locator(c.item).wait_for({.state = browser::ElementState::visible, .timeout_ms = 3000});
        EXPECT_TRUE(page().locator(c.item).is_visible()) << c.top;
    }
}

TEST_F(Actions, FillReplacesTheValueAsTypingWould) {
    open("/actions.html");
    page().locator("#short").fill("abcdefgh");
    EXPECT_EQ(page().locator("#short").input_value(), "abcde");  // maxlength holds
    page().locator("#filled").fill("홍길동");
    EXPECT_EQ(page().locator("#filled").input_value(), "홍길동");
    // An empty string clears the field; it does not leave the old value untouched.
    page().locator("#filled").fill("");
    EXPECT_EQ(page().locator("#filled").input_value(), "");
    // A read-only field never becomes typable, so fill waits out its 500 ms and throws
    // TimeoutError.
    EXPECT_THROW(page().locator("#readonly").fill("x", {.timeout_ms = 500}), browser::TimeoutError);
}

TEST_F(Actions, FillTypesOnlyIntoADocumentOfTheHostItIsGiven) {
    open("/actions.html");
    const browser::Locator field = page().locator("#filled");
    // With only_host equal to the page's own host, clearing and then filling type normally.
    field.fill("", {.only_host = "127.0.0.1"});
    field.fill("비밀", {.only_host = "127.0.0.1"});
    EXPECT_EQ(field.input_value(), "비밀");
    try {
        // A different only_host fails at once with WrongHostError rather than at the time-out. The
        // field keeps its value, and the reported host includes a port, hence the prefix check.
        field.fill("다른 곳", {.timeout_ms = 5000, .only_host = "127.0.0.2"});
        FAIL() << "typed into a document of another host";
    } catch (const browser::WrongHostError& e) {
        EXPECT_TRUE(e.host().starts_with("127.0.0.1:")) << e.host();
    }
    EXPECT_EQ(field.input_value(), "비밀");
}

TEST_F(Actions, CheckTicksOnceAndLeavesATickedBoxAlone) {
    open("/actions.html");
    page().locator("#ticked").check();
    // For a box that is already ticked, check clicks nothing: the page's tickClicks counter stays
    // unset, which the script reads as 0.
    EXPECT_EQ(page().locator("#ticked").evaluate("(el) => [el.checked, window.tickClicks || 0]"),
              nlohmann::json::array({true, 0}));
    page().locator("#unticked").check();
    EXPECT_TRUE(page().locator("#unticked").evaluate("(el) => el.checked").get<bool>());
    // Only the base browser::Error is asserted for a box that will not stay ticked.
    EXPECT_THROW(page().locator("#stubborn").check({.timeout_ms = 5000}), browser::Error);
}

TEST_F(Actions, TabMovesTheFocus) {
    open("/actions.html");
    page().locator("#first-field").click();
    // press sends a real key event, so the browser itself moves focus from #first-field to the
    // next field.
    page().keyboard().press("Tab");
    EXPECT_EQ(page().locator("#second-field").evaluate("(el) => document.activeElement === el").get<bool>(),
              true);
}

TEST_F(Actions, StatesOfElements) {
    open("/actions.html");
    EXPECT_FALSE(page().locator("#disabled").is_enabled());
    EXPECT_TRUE(page().locator("#target").is_enabled());
    EXPECT_FALSE(page().locator("#nothing-like-this").is_visible());
    // A disabled element never becomes actionable, so the click times out instead of failing at
    // once.
    EXPECT_THROW(page().locator("#disabled").click({.timeout_ms = 300}), browser::TimeoutError);
    try {
        // With no state given, wait_for waits for visibility, which is the wait the expected
        // message names.
        page().locator("#nothing-like-this").wait_for({.timeout_ms = 300});
        FAIL();
    } catch (const browser::TimeoutError& e) {
        EXPECT_STREQ(e.what(), "시간 초과(300 ms): 요소 '#nothing-like-this' 표시 대기");
    }
}

TEST_F(Actions, WaitForNoticesAnElementAppearing) {
    open("/actions.html");
    // A page timer adds the paragraph 200 ms later, so wait_for starts while it is absent and must
    // notice it appearing.
    page().locator("body").evaluate(
        "(body) => setTimeout(() => { const p = document.createElement('p'); p.id = 'late'; p.textContent = "
        "'늦게';"
        " body.prepend(p); }, 200)");
    page().get_by_text("늦게").wait_for({.timeout_ms = 10000});
    page().locator("#late").evaluate("(el) => setTimeout(() => el.remove(), 200)");
    // detached waits until nothing matches #late, which the count of 0 then confirms.
    page().locator("#late").wait_for({.state = browser::ElementState::detached, .timeout_ms = 10000});
    EXPECT_EQ(page().locator("#late").count(), 0);
}

}  // namespace
}  // namespace browser_test

// Frames are found through their hosting elements at every use.
#include <chrono>
#include <string>
#include <thread>

#include "browser/errors.h"
#include "browser_fixture.h"
#include "support/eventually.h"

namespace browser_test {

namespace {

using Frames = BrowserTest;

TEST_F(Frames, QueriesAndClicksReachFramesOfAFrameset) {
    open("/frameset.html");
    auto work = page().frame_locator("frame[name=\"work\"]");
    work.get_by_role("button", "누르기").click({.timeout_ms = 10000});
    EXPECT_EQ(data_of(work.locator("#press"), "clicked"), "yes");
    auto inner = work.frame_locator("iframe[name=\"inner\"]");
    inner.get_by_role("button", "안쪽 단추").click({.timeout_ms = 10000});
    EXPECT_EQ(data_of(inner.locator("#deep"), "clicked"), "yes");
    EXPECT_EQ(page().frame_locator("[title=\"머리글 영역\"]").get_by_role("link", "작업 2로").count(), 1);
}

TEST_F(Frames, AFrameReferenceSurvivesItsFrameNavigating) {
    open("/frameset.html");
    auto header = page().frame_locator("[title=\"머리글 영역\"]");
    auto work = page().frame_locator("frame[name=\"work\"]");
    work.get_by_text("첫 번째").wait_for({.timeout_ms = 10000});
    // A link in one frame that loads another: the click returns with the new document there.
    header.get_by_role("link", "작업 2로").click({.timeout_ms = 10000});
    EXPECT_EQ(work.get_by_text("두 번째 작업 화면").count(), 1);
    work.locator("#field").fill("프레임 안");
    EXPECT_EQ(work.locator("#field").input_value(), "프레임 안");
}

TEST_F(Frames, AFrameReferenceSurvivesTheWholeDocumentNavigating) {
    open("/frameset.html");
    auto header = page().frame_locator("[title=\"머리글 영역\"]");
    auto work = page().frame_locator("frame[name=\"work\"]");
    work.get_by_role("link", "장치 관리").click({.timeout_ms = 10000});
    EXPECT_EQ(work.get_by_text("두 번째").count(), 1);
    // A script in the header frame replaces the whole frameset; the new frames are loaded
    // by the time the click returns and the next query runs.
    header.get_by_role("link", "새 화면").click({.timeout_ms = 10000});
    EXPECT_EQ(work.get_by_text("세 번째 작업 화면").count(), 1);
    EXPECT_EQ(work.get_by_role("link", "처음으로").count(), 1);
    work.get_by_role("link", "처음으로").click({.timeout_ms = 10000});
    EXPECT_EQ(work.get_by_text("첫 번째").count(), 1);
}

// A frame once found is checked again at every use: a host query that now finds another frame
// element, or several, is followed there, or fails as strict, without any frame going away.
TEST_F(Frames, AHostIsFoundAfreshAtEveryUse) {
    open("/two_frames.html");
    auto work = page().frame_locator("iframe[name=\"work\"]");
    EXPECT_EQ(work.get_by_text("첫 번째 작업 화면").count(), 1);
    page().locator("body").evaluate(
        "(body) => { document.getElementById('a').name = ''; document.getElementById('b').name = 'work'; }");
    EXPECT_EQ(work.get_by_text("첫 번째 작업 화면").count(), 0);
    EXPECT_EQ(work.get_by_text("두 번째").count(), 1);
    page().locator("body").evaluate("(body) => { document.getElementById('a').name = 'work'; }");
    try {
        work.get_by_text("두 번째").count();
        FAIL() << "two hosts accepted";
    } catch (const browser::Error& e) {
        EXPECT_STREQ(
            e.what(),
            "strict mode 위반: 프레임 'iframe[name=\"work\"]'에 해당하는 요소가 2개입니다(하나여야 합니다)");
    }
}

TEST_F(Frames, AHostThatIsNoFrameFails) {
    open("/frameset.html");
    EXPECT_THROW(page().frame_locator("frame[name=\"work\"]").frame_locator("p").locator("a").count(),
                 browser::Error);
    try {
        page().frame_locator("frame").locator("a").count();
        FAIL() << "two hosts accepted";
    } catch (const browser::Error& e) {
        EXPECT_STREQ(e.what(),
                     "strict mode 위반: 프레임 'frame'에 해당하는 요소가 2개입니다(하나여야 합니다)");
    }
}

// Each frame as the browser lists it, with the document it holds: a frame that navigated holds a
// new one, the others the same; a script runs in the one frame asked for, and not in a frame gone.
TEST_F(Frames, AreListedWithTheirDocuments) {
    open("/frameset.html");
    auto work = page().frame_locator("frame[name=\"work\"]");
    work.get_by_text("첫 번째").wait_for({.timeout_ms = 10000});
    // The frame set, its header, its work frame and the work frame's own frame.
    const auto before = page().frame_documents();
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[2].name, "work");
    EXPECT_EQ(before[3].name, "inner");
    EXPECT_EQ(
        page().evaluate_in_frame(before[2].frame_id, "() => document.body.innerText.includes('첫 번째')"),
        true);

    page()
        .frame_locator("[title=\"머리글 영역\"]")
        .get_by_role("link", "작업 2로")
        .click({.timeout_ms = 10000});
    const auto after = page().frame_documents();
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2].frame_id, before[2].frame_id);
    EXPECT_NE(after[2].loader_id, before[2].loader_id);

    page().locator("frame[name=\"work\"]").evaluate("(el) => el.remove()");
    try {
        page().evaluate_in_frame(before[2].frame_id, "() => 1", nullptr, {.timeout_ms = 5000});
        FAIL() << "ran in a frame that is gone";
    } catch (const browser::Error& e) {
        EXPECT_EQ(e.kind(), browser::ErrorKind::navigation) << e.what();
    }
}

// Held still, a page runs no script of its own, its timers included; once the hold ends they run.
TEST_F(Frames, AHeldPageRunsNoScriptOfItsOwn) {
    page().goto_url(
        "data:text/html,<body><script>setInterval(() => { document.body.dataset.ticks = "
        "Number(document.body.dataset.ticks || 0) + 1; }, 5);</script></body>");
    const auto ticks = [&] { return std::stoi("0" + data_of(page().locator("body"), "ticks")); };
    ASSERT_TRUE(test_support::eventually([&] { return ticks() > 0; }));
    int held = 0;
    {
        const auto hold = page().hold_still();
        held = ticks();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // forty ticks of a running timer
        EXPECT_EQ(ticks(), held);
    }
    EXPECT_TRUE(test_support::eventually([&] { return ticks() > held; }));
}

}  // namespace
}  // namespace browser_test

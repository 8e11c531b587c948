// Frames are found through their hosting elements at every use.
#include "browser/errors.h"
#include "browser_fixture.h"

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

}  // namespace
}  // namespace browser_test

// A time-out ends with why the page did not let the wait end, as the page showed it at its last
// look; the covering element is named in the page's words, filtered and cut short.
#include <string>

#include "browser/errors.h"
#include "browser_fixture.h"

namespace browser_test {

namespace {

using Reasons = BrowserTest;

constexpr int wait_ms = 1500;

enum class Act { click, hover, fill, show, hide };

struct ReasonCase {
    const char* name;
    std::string query;  // of reasons.html: the covering element's names
    const char* selector;
    Act act;
    std::string timed_out;  // the time-out's whole text
};

std::string timed_out_on(const std::string& what) {
    return "시간 초과(" + std::to_string(wait_ms) + " ms): " + what;
}

void act_on(const browser::Locator& element, Act act) {
    switch (act) {
        case Act::click:
            return element.click({.timeout_ms = wait_ms});
        case Act::hover:
            return element.hover({.timeout_ms = wait_ms});
        case Act::fill:
            return element.fill("새 값", {.timeout_ms = wait_ms});
        case Act::show:
            return element.wait_for({.timeout_ms = wait_ms});
        case Act::hide:
            return element.wait_for({.state = browser::ElementState::hidden, .timeout_ms = wait_ms});
    }
}

TEST_F(Reasons, ATimeOutEndsWithWhatThePageShowed) {
    const std::string covered = "요소 '#under' 클릭 — 다른 요소에 가려짐: ";
    const ReasonCase cases[] = {
        {"hidden", "", "#hidden", Act::click, timed_out_on("요소 '#hidden' 클릭 — 보이지 않음")},
        {"hidden, waited for", "", "#hidden", Act::show,
         timed_out_on("요소 '#hidden' 표시 대기 — 보이지 않음")},
        {"covered", "", "#under", Act::click, timed_out_on(covered + "div#overlay.modal.dim")},
        {"covered, hovered", "class=", "#under", Act::hover,
         timed_out_on("요소 '#under' 마우스 올리기(hover) — 다른 요소에 가려짐: div#overlay")},
        // A terminal's escape and an invisible space come out as escapes; a long name is cut.
        {"covered by names with controls", "id=%1B%5B2J%E2%80%8Bbusy&class=" + std::string(100, 'k'),
         "#under", Act::click,
         timed_out_on(covered + "div#\\x1B[2J\\u200Bbusy." + std::string(65, 'k') + "…")},
        {"covered by a name the protocol cannot carry", "lone=1", "#under", Act::click,
         timed_out_on(covered + "div#overlay\uFFFD.modal.dim")},
        {"disabled", "", "#off", Act::click, timed_out_on("요소 '#off' 클릭 — 비활성")},
        {"read-only", "", "#fixed", Act::fill, timed_out_on("요소 '#fixed' 입력 — 읽기 전용")},
        {"moving", "", "#drifting", Act::click, timed_out_on("요소 '#drifting' 클릭 — 움직이는 중")},
        {"detached", "", "#leaving", Act::click, timed_out_on("요소 '#leaving' 클릭 — 문서에서 사라짐")},
        // No reason where the page has none to give: nothing ever matched, or the element is
        // there and shown while the wait is for it to hide.
        {"never there", "", "#nowhere", Act::click, timed_out_on("요소 '#nowhere' 클릭")},
        {"shown, waited to hide", "", "#off", Act::hide, timed_out_on("요소 '#off' 숨김 대기")},
    };
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.name);
        open("/reasons.html?" + c.query);
        try {
            act_on(page().locator(c.selector), c.act);
            ADD_FAILURE() << "the action was done";
        } catch (const browser::TimeoutError& e) {
            EXPECT_EQ(std::string(e.what()), c.timed_out);
        }
    }
}

// What keep-going compares: two overlays that differ only in their names are the same cause.
TEST_F(Reasons, CoveringElementsOfOtherNamesAreOneCause) {
    const auto click_under = [&](const std::string& query) -> std::string {
        open("/reasons.html?" + query);
        try {
            page().locator("#under").click({.timeout_ms = wait_ms});
        } catch (const browser::TimeoutError& e) {
            return e.what();
        }
        return "clicked";
    };
    const std::string first = click_under("id=toast-17&class=fade%20in");
    const std::string second = click_under("id=toast-18&class=fade");
    EXPECT_NE(first, second);
    const std::string cause = timed_out_on("요소 '#under' 클릭 — 다른 요소에 가려짐");
    EXPECT_EQ(browser::timeout_cause(first), cause);
    EXPECT_EQ(browser::timeout_cause(second), cause);
    // The printer's screen, added on a line of its own, stays; other reasons stay as they are.
    EXPECT_EQ(browser::timeout_cause(first + "\n복합기 화면: 대기 중"), cause + "\n복합기 화면: 대기 중");
    const std::string disabled = timed_out_on("요소 '#off' 클릭 — 비활성");
    EXPECT_EQ(browser::timeout_cause(disabled), disabled);
}

}  // namespace

}  // namespace browser_test

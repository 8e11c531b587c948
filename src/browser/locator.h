#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "browser/options.h"

namespace browser {

namespace protocol {
class PageSession;
}
namespace query {
struct Query;
}

// A regular expression in the page's own (ECMAScript) dialect, tested against element text.
struct Regex {
    std::string pattern;
    std::string flags = {};  // e.g. "i"; defaulted so that Regex{"완료"} reads cleanly
};

class FrameLocator;
class Page;

// A query for elements, resolved afresh at every use.
//
// Matching (all in the page, in our isolated world of the frame):
// - locator(css) and get_by_* on a locator search the descendants of each element it matched
//   (not those elements themselves); results come in document order without repeats.
// - get_by_role: implicit roles from the element (a[href] link; button and input buttons
//   button; input[type=checkbox] checkbox; …) or the first token of `role`. The name is the
//   accessible name (aria-labelledby, aria-label, labels, input button value, image alt,
//   content, title) and matches as a case-insensitive substring after white space is
//   trimmed and collapsed; an empty name matches every element of the role. Elements hidden
//   by display:none, visibility:hidden or aria-hidden never match.
// - get_by_text: the innermost elements whose text (white space collapsed and trimmed; no
//   script, style or head; input buttons by value) contains the needle, case-insensitively.
//   A Regex is tested against that same normalised text ("g" and "y" flags are ignored).
//   Hidden elements do match, as in Playwright: wait_for() then waits for them to show.
// - get_by_title: the title attribute, matched as names are.
// - filter_has_text keeps the elements whose text contains the needle anywhere inside.
// - "xpath=…" (or a selector starting with "//" or "..") is evaluated with each matched
//   element as the context node; only elements are kept.
// - or_(other): the elements of either locator, in document order without repeats, as
//   Playwright's locator.or(). Where both may show, wait on or_(…).first(): it ends as soon as
//   either is visible, while an action on the bare or_ fails when both match.
//
// Strictness: count() and is_visible() take any number of matches. Every other call needs
// exactly one and fails at once with "strict mode 위반: … 요소가 N개입니다(하나여야 합니다)".
//
// Time-outs: every waiting call ends with TimeoutError("시간 초과({N} ms): {description} {what
// was awaited}{why}"), e.g. "시간 초과(20000 ms): 링크 '장치 관리' 표시 대기" or "… 버튼 '로그인' 클릭
// — 비활성", where why is what the page showed at the last look (TimeoutError says which); a
// time-out of 0 waits without limit. The browser closing or the page crashing fails the call at
// once with Error.
class Locator {
public:
    Locator first() const;
    Locator nth(int index) const;
    // A CSS selector, or "xpath=…" evaluated relative to each element this locator matches.
    Locator locator(const std::string& selector) const;
    Locator filter_has_text(const std::string& text) const;
    // `other` must run in the same frame of the same page; otherwise this fails at once with Error.
    Locator or_(const Locator& other) const;
    Locator get_by_role(const std::string& role, const std::string& name = {}) const;
    Locator get_by_text(const std::string& text) const;
    Locator get_by_text(const Regex& regex) const;
    Locator get_by_title(const std::string& title) const;
    // The same query, named `description` in messages (as Playwright's locator.describe()): a
    // wait on a race of two locators can read as the wait for the one expected.
    Locator describe(const std::string& description) const;

    // How many elements match now. Waits only for the query's frame to be there and loaded
    // (up to the default time-out), never for elements.
    int count() const;
    // Visible: a non-empty box and visibility "visible". Hidden also holds when nothing matches.
    void wait_for(WaitOptions options = {}) const;
    // Click and check wait until the element is visible, stable (the same box in two
    // animation frames), enabled and the one a click at its centre would reach (also through
    // the frames above it), scroll it into view when needed, and press and release the left
    // button at the centre of its first box. Hover is the same without enabled, and only moves
    // the mouse there. A forced action skips visible, stable, enabled and the hit test, but
    // still waits for the element and for a box to click (so display:none keeps it waiting),
    // and scrolls it into view.
    //
    // A click (or check) that starts a navigation in any frame returns once the new document
    // has reached DOMContentLoaded, or the navigation failed or was cancelled, all within
    // the same time-out.
    void click(ClickOptions options = {}) const;
    void hover(ClickOptions options = {}) const;
    // Returns at once on a ticked check box or radio button; otherwise clicks it and fails
    // with Error if it is still not ticked. An element that is neither fails with Error.
    void check(ClickOptions options = {}) const;
    // Waits until the field is visible, enabled and not read-only, focuses it, selects its
    // text and types `value` over it with Input.insertText (so maxlength and input events
    // behave as for a person); an empty value deletes the selection. An element that cannot
    // take text (not an input of a text type, textarea or contenteditable) fails at once.
    // With FillOptions::only_host, a field in a document of another host fails with WrongHostError.
    void fill(const std::string& value, FillOptions options = {}) const;
    // The value of an input, textarea or select; any other element fails with Error.
    std::string input_value(TimeoutOptions options = {}) const;
    // Whether the first match (in document order) is visible now; false when none matches.
    // Never waits for the element, only for its frame to be there and loaded, as count() does.
    bool is_visible() const;
    // Not disabled (itself, through a disabled fieldset, or aria-disabled). Waits for the element.
    bool is_enabled(TimeoutOptions options = {}) const;
    // Waits for the element to have a box, and scrolls it to the centre of the view when it
    // is not wholly in view. It does not wait for visibility.
    void scroll_into_view_if_needed(TimeoutOptions options = {}) const;
    // Runs `js`, a function expression `(element, arg) => …`, on the element; returns its
    // JSON-serialisable result (a promise is awaited). It runs in our isolated world: it sees
    // the page's DOM, not the page's own script variables. A script error fails with Error.
    nlohmann::json evaluate(const std::string& js, const nlohmann::json& arg = nullptr,
                            TimeoutOptions options = {}) const;

    // How the query reads in messages, in Korean: 링크 '장치 관리', 요소 'tr' ('이메일 수신처' 포함)
    // 중 첫 번째. Frame hops are not part of it, so a locator in the work frame reads as it would
    // at the top.
    std::string description() const;

    // The page this query runs in (for its keyboard).
    Page page() const;

    Locator(std::shared_ptr<protocol::PageSession> session, std::shared_ptr<const query::Query> query);

private:
    std::shared_ptr<protocol::PageSession> session_;
    std::shared_ptr<const query::Query> query_;
};

// A frame addressed by the element that hosts it (a frame of a frameset or an iframe); found
// again at every use, so it keeps working after the frame or the whole page navigated. A
// host matching several elements fails with a strict mode violation; one that is not a
// frame element fails with Error. While the frame is on its way to a new document's
// DOMContentLoaded, queries in it wait. Frames that Chromium runs in another process (a
// cross-site iframe) are not reached: queries there time out.
class FrameLocator {
public:
    Locator locator(const std::string& selector) const;
    Locator get_by_role(const std::string& role, const std::string& name = {}) const;
    Locator get_by_text(const std::string& text) const;
    Locator get_by_text(const Regex& regex) const;
    Locator get_by_title(const std::string& title) const;
    FrameLocator frame_locator(const std::string& selector) const;

    FrameLocator(std::shared_ptr<protocol::PageSession> session, std::shared_ptr<const query::Query> host);

private:
    std::shared_ptr<protocol::PageSession> session_;
    std::shared_ptr<const query::Query> host_;  // the hosting element, in its parent frame
};

}  // namespace browser

#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "browser/options.h"

namespace browser {

namespace detail {
class PageSession;
struct Query;
}  // namespace detail

// A regular expression in the page's own (ECMAScript) dialect, tested against element text.
struct Regex {
    std::string pattern;
    std::string flags;  // e.g. "i"
};

class FrameLocator;
class Page;

// A query for elements, resolved afresh at every use. Actions need exactly one match.
class Locator {
public:
    Locator first() const;
    Locator nth(int index) const;
    // A CSS selector, or "xpath=…" evaluated relative to each element this locator matches.
    Locator locator(const std::string& selector) const;
    Locator filter_has_text(const std::string& text) const;
    Locator get_by_role(const std::string& role, const std::string& name = {}) const;
    Locator get_by_text(const std::string& text) const;
    Locator get_by_text(const Regex& regex) const;
    Locator get_by_title(const std::string& title) const;

    int count() const;
    void wait_for(WaitOptions options = {}) const;
    void click(ClickOptions options = {}) const;
    void hover(ClickOptions options = {}) const;
    void check(ClickOptions options = {}) const;
    void fill(const std::string& value, TimeoutOptions options = {}) const;
    std::string input_value(TimeoutOptions options = {}) const;
    bool is_visible() const;
    bool is_enabled(TimeoutOptions options = {}) const;
    void scroll_into_view_if_needed(TimeoutOptions options = {}) const;
    // Runs `js`, a function expression `(element, arg) => …`, on the element; returns its
    // JSON-serialisable result.
    nlohmann::json evaluate(const std::string& js, const nlohmann::json& arg = nullptr,
                            TimeoutOptions options = {}) const;

    // How the query reads in messages: get_by_role("link", name="장치 관리").
    std::string description() const;

    // The page this query runs in (for its keyboard).
    Page page() const;

    Locator(std::shared_ptr<detail::PageSession> session, std::shared_ptr<const detail::Query> query);

private:
    std::shared_ptr<detail::PageSession> session_;
    std::shared_ptr<const detail::Query> query_;
};

// A frame addressed by the element that hosts it; found again at every use, so it keeps
// working after the frame or the whole page navigated.
class FrameLocator {
public:
    Locator locator(const std::string& selector) const;
    Locator get_by_role(const std::string& role, const std::string& name = {}) const;
    Locator get_by_text(const std::string& text) const;
    Locator get_by_text(const Regex& regex) const;
    Locator get_by_title(const std::string& title) const;
    FrameLocator frame_locator(const std::string& selector) const;

    FrameLocator(std::shared_ptr<detail::PageSession> session, std::shared_ptr<const detail::Query> host);

private:
    std::shared_ptr<detail::PageSession> session_;
    std::shared_ptr<const detail::Query> host_;  // the hosting element, in its parent frame
};

}  // namespace browser

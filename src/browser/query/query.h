#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace browser::query {

// One link of a query chain, applied to the elements the previous links matched (the first
// applies to the frame's document).
struct Query;

struct Step {
    enum class Kind { css, xpath, role, text, text_regex, title, has_text, nth, either };
    explicit Step(Kind k, std::string t = {}, std::string e = {})
        : kind(k), text(std::move(t)), extra(std::move(e)) {}

    Kind kind;
    std::string text;                    // selector, expression, role, needle or pattern
    std::string extra;                   // accessible name, or regex flags
    int index = 0;                       // nth
    bool first = false;                  // nth written as first()
    std::shared_ptr<const Query> other;  // either: the other locator's query, in the same frame
};

// A locator's query: the steps, in the frame hosted by `frame_host` (itself a query in the
// parent frame), or in the page's main frame when it is null.
struct Query {
    std::shared_ptr<const Query> frame_host;
    std::vector<Step> steps;
    // How the first `described_steps` steps read, when a caller named them (Locator::describe).
    std::string described;
    std::size_t described_steps = 0;

    std::shared_ptr<const Query> with(Step step) const;
    nlohmann::json steps_json() const;
    // How the steps read, in Korean: 링크 '장치 관리'. The frame hops are left out, so that a
    // message names the element the same way wherever it lives.
    std::string description() const;
    // The frame hops down to this query's frame: 프레임 'frame[name="work"]'.
    std::string frame_description() const;
    // Whether both queries run in the same frame, i.e. have the same chain of hosts.
    bool same_frame_as(const Query& other) const;
};

// A CSS selector, or an XPath when it starts with "xpath=" or "//".
Step selector_step(const std::string& selector);

}  // namespace browser::query

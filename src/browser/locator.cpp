/*
 * Builds Locators and FrameLocators as immutable chains of query steps over one page session. Each
 * builder returns a new Locator whose query is the old one with one more step (query_->with),
 * sharing the session, so an existing locator never changes. count and is_visible run the query in
 * the page through query::run_query under the default time-out and read one field of the result. A
 * FrameLocator starts a fresh query whose frame_host is the hosting element's query, so the
 * locators it makes resolve inside that frame.
 */
#include "browser/locator.h"

#include "browser/errors.h"
#include "browser/page.h"
#include "browser/protocol/trace.h"
#include "browser/query/query.h"
#include "browser/query/resolve.h"

namespace browser {

using query::Step;

namespace {

// Shared by Locator and FrameLocator so that both build the same step for the same call.
Step role_step(const std::string& role, const std::string& name) {
    return Step{Step::Kind::role, role, name};
}
Step text_step(const std::string& text) { return Step{Step::Kind::text, text}; }
// The flags travel with the pattern, so the in-page test sees "i" and the rest as given.
Step regex_step(const Regex& regex) { return Step{Step::Kind::text_regex, regex.pattern, regex.flags}; }
Step title_step(const std::string& title) { return Step{Step::Kind::title, title}; }

}  // namespace

Locator::Locator(std::shared_ptr<protocol::PageSession> session, std::shared_ptr<const query::Query> query)
    : session_(std::move(session)), query_(std::move(query)) {}

Locator Locator::first() const {
    Step step{Step::Kind::nth};
    step.first = true;
    return {session_, query_->with(step)};
}

// The index goes into the step as given; nothing here checks its sign or range.
Locator Locator::nth(int index) const {
    Step step{Step::Kind::nth};
    step.index = index;
    return {session_, query_->with(step)};
}

Locator Locator::or_(const Locator& other) const {
    // The either step runs as one query in one frame, so both sides must share the same
    // PageSession object (compared by pointer) and the same frame.
    if (session_ != other.session_ || !query_->same_frame_as(*other.query_)) {
        throw Error("or_: " + description() + "와(과) " + other.description() +
                    "은(는) 같은 페이지의 같은 프레임에 있어야 합니다");
    }
    Step step{Step::Kind::either};
    // Held by shared pointer to a const query, so later builders on `other` make new queries and
    // leave this step unchanged.
    step.other = other.query_;
    return {session_, query_->with(step)};
}

Locator Locator::locator(const std::string& selector) const {
    return {session_, query_->with(query::selector_step(selector))};
}

Locator Locator::filter_has_text(const std::string& text) const {
    return {session_, query_->with(Step{Step::Kind::has_text, text})};
}

Locator Locator::get_by_role(const std::string& role, const std::string& name) const {
    return {session_, query_->with(role_step(role, name))};
}

Locator Locator::get_by_text(const std::string& text) const {
    return {session_, query_->with(text_step(text))};
}
Locator Locator::get_by_text(const Regex& regex) const { return {session_, query_->with(regex_step(regex))}; }
Locator Locator::get_by_title(const std::string& title) const {
    return {session_, query_->with(title_step(title))};
}

Locator Locator::describe(const std::string& description) const {
    // Copies the whole query instead of adding a step; described_steps records how many steps it
    // had when it was named.
    auto described = std::make_shared<query::Query>(*query_);
    described->described = description;
    described->described_steps = described->steps.size();
    return {session_, std::move(described)};
}

std::string Locator::description() const { return query_->description(); }

// A Page over this same session, so its keyboard acts on the page the query runs in.
Page Locator::page() const { return Page(session_); }

int Locator::count() const {
    // No options here: the default time-out bounds only the wait for the query's frame, never a
    // wait for elements.
    const auto deadline = protocol::Deadline::in(default_timeout_ms, description() + " 개수 세기");
    const protocol::TraceScope trace(deadline.what);
    auto result = query::run_query(*session_, *query_, {{"kind", "count"}}, deadline);
    // A result without "count" reads as 0; is_visible likewise reads a missing "visible" as false.
    return result.value.value("count", 0);
}

bool Locator::is_visible() const {
    const auto deadline = protocol::Deadline::in(default_timeout_ms, description() + " 표시 여부 확인");
    const protocol::TraceScope trace(deadline.what);
    auto result = query::run_query(*session_, *query_, {{"kind", "visible"}}, deadline);
    return result.value.value("visible", false);
}

FrameLocator::FrameLocator(std::shared_ptr<protocol::PageSession> session,
                           std::shared_ptr<const query::Query> host)
    : session_(std::move(session)), host_(std::move(host)) {}

namespace {

// A new query holding only the one step, with the host query kept as frame_host, so the host's
// steps name the frame element in the parent frame instead of filtering descendants.
std::shared_ptr<const query::Query> in_frame(const std::shared_ptr<const query::Query>& host, Step step) {
    auto query = std::make_shared<query::Query>();
    query->frame_host = host;
    query->steps.push_back(std::move(step));
    return query;
}

}  // namespace

Locator FrameLocator::locator(const std::string& selector) const {
    return {session_, in_frame(host_, query::selector_step(selector))};
}
Locator FrameLocator::get_by_role(const std::string& role, const std::string& name) const {
    return {session_, in_frame(host_, role_step(role, name))};
}
Locator FrameLocator::get_by_text(const std::string& text) const {
    return {session_, in_frame(host_, text_step(text))};
}
Locator FrameLocator::get_by_text(const Regex& regex) const {
    return {session_, in_frame(host_, regex_step(regex))};
}
Locator FrameLocator::get_by_title(const std::string& title) const {
    return {session_, in_frame(host_, title_step(title))};
}
// The returned query becomes the host of the next FrameLocator, so each nested frame is found
// through the one above it.
FrameLocator FrameLocator::frame_locator(const std::string& selector) const {
    return {session_, in_frame(host_, query::selector_step(selector))};
}

}  // namespace browser

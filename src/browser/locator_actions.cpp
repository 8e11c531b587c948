// Locator calls that wait for their element and act on it.
#include "browser/errors.h"
#include "browser/locator.h"
#include "browser/protocol/trace.h"
#include "browser/protocol/world.h"
#include "browser/query/input.h"
#include "browser/query/navigation.h"
#include "browser/query/query.h"
#include "browser/query/resolve.h"
#include "common/web_origin.h"

namespace browser {

using protocol::Deadline;

namespace {

// A state as the in-page code knows it, and what waiting for it is called in messages.
struct StateWords {
    // Sent to the in-page code as "state".
    const char* name;
    // Appended to the locator's description to form the deadline's message.
    const char* awaited;
};

// visible breaks out to the final return, which also catches any value outside the enum, so such a
// state waits for visible.
StateWords words_for(ElementState state) {
    switch (state) {
        case ElementState::attached:
            return {"attached", " 나타남 대기"};
        case ElementState::detached:
            return {"detached", " 사라짐 대기"};
        case ElementState::visible:
            break;
        case ElementState::hidden:
            return {"hidden", " 숨김 대기"};
    }
    return {"visible", " 표시 대기"};
}

// Waits until the element is ready for `action` (see locator.h) and returns the click point.
query::InPageResult wait_actionable(protocol::PageSession& page, const query::Query& query,
                                    const char* action, bool force, const Deadline& deadline) {
    // The in-page "action" run waits for the conditions of `action` (skipped in part when `force`)
    // and returns the frame id and the click point as x and y.
    return query::run_query(page, query, {{"kind", "action"}, {"action", action}, {"force", force}},
                            deadline);
}

void click_and_follow(protocol::PageSession& page, const query::InPageResult& target,
                      const Deadline& deadline, const std::string& description) {
    // Created before the click so that a navigation the click starts is already being watched.
    query::NavigationWatch watch(page);
    query::mouse_click(page, target.value.value("x", 0.0), target.value.value("y", 0.0), deadline);
    // A copy: the same time limit, only the message changes, so a time-out names the navigation
    // after the click and not the click.
    auto follow = deadline;
    follow.what = description + " 클릭 후 페이지 이동";
    watch.finish(target.frame_id, follow);
}

// The field's document is on `host`, as the page saw it when it focused the field, and its frame
// has not gone to another document since (a navigation that committed meanwhile).
void expect_host(protocol::PageSession& page, const query::InPageResult& target, const std::string& host,
                 const std::string& description) {
    // What the page reported as its host when it focused the field.
    const std::string seen = target.value.value("host", std::string());
    std::string url_now;
    {
        // The frame table is read under the connection's lock.
        std::lock_guard lock(page.connection().mutex());
        if (const auto* frame = page.frames().find(target.frame_id)) url_now = frame->url;
    }
    const auto origin_now = common::web_origin(url_now);
    // Both must match: the hostname the page reported and the host of the frame's current URL; if
    // a new document committed meanwhile, or the frame is gone and url_now stays empty, this
    // fails.
    if (target.value.value("hostname", std::string()) == host && origin_now && origin_now->host == host)
        return;
    // The message names the host the page reported, else the frame's current URL.
    const std::string where = seen.empty() ? url_now : seen;
    throw WrongHostError(
        description + "에 입력하지 않았습니다: 이 문서는 다른 주소(" + where + ")에 있습니다", where);
}

}  // namespace

void Locator::wait_for(WaitOptions options) const {
    const StateWords state = words_for(options.state);
    const auto deadline = Deadline::in(options.timeout_ms, description() + state.awaited);
    const protocol::TraceScope trace(deadline.what);
    // The result is unused: this returns once the state holds and throws on time-out.
    query::run_query(*session_, *query_, {{"kind", "wait"}, {"state", state.name}}, deadline);
}

void Locator::click(ClickOptions options) const {
    const auto deadline = Deadline::in(options.timeout_ms, description() + " 클릭");
    const protocol::TraceScope trace(deadline.what);
    auto target = wait_actionable(*session_, *query_, "click", options.force, deadline);
    // The description is passed on so a navigation time-out names this locator.
    click_and_follow(*session_, target, deadline, description());
}

void Locator::hover(ClickOptions options) const {
    const auto deadline = Deadline::in(options.timeout_ms, description() + " 마우스 올리기(hover)");
    const protocol::TraceScope trace(deadline.what);
    auto target = wait_actionable(*session_, *query_, "hover", options.force, deadline);
    query::mouse_move(*session_, target.value.value("x", 0.0), target.value.value("y", 0.0), deadline);
}

void Locator::check(ClickOptions options) const {
    const auto deadline = Deadline::in(options.timeout_ms, description() + " 체크");
    const protocol::TraceScope trace(deadline.what);
    auto target = wait_actionable(*session_, *query_, "check", options.force, deadline);
    // An already ticked element returns without a click, so check never unticks.
    if (target.value.value("checked", false)) return;
    click_and_follow(*session_, target, deadline, description());
    // Asked again after the click, since the click may not tick it (a script can cancel it).
    auto state = query::run_query(*session_, *query_, {{"kind", "checked"}}, deadline);
    if (!state.value.value("checked", false)) {
        throw Error(description() + "을(를) 클릭했지만 체크되지 않았습니다");
    }
}

void Locator::fill(const std::string& value, FillOptions options) const {
    const auto deadline = Deadline::in(options.timeout_ms, description() + " 입력");
    const protocol::TraceScope trace(deadline.what);
    // Never forced: fill always waits for visible, enabled and not read-only.
    const auto target = wait_actionable(*session_, *query_, "fill", false, deadline);
    // Checked before any key, so a wrong host fails with nothing typed.
    if (!options.only_host.empty()) expect_host(*session_, target, options.only_host, description());
    // The old text is selected now; typing replaces it, and Delete clears it.
    if (value.empty()) {
        query::key_press(*session_, "Delete", deadline);
    } else {
        query::insert_text(*session_, value, deadline);
    }
}

void Locator::scroll_into_view_if_needed(TimeoutOptions options) const {
    const auto deadline = Deadline::in(options.timeout_ms, description() + " 스크롤");
    const protocol::TraceScope trace(deadline.what);
    // Forced, so only the box and the scroll are awaited, not visibility, stability or the hit
    // test; the click point returned is dropped.
    wait_actionable(*session_, *query_, "scroll", true, deadline);
}

std::string Locator::input_value(TimeoutOptions options) const {
    const auto deadline = Deadline::in(options.timeout_ms, description() + " 값 읽기");
    const protocol::TraceScope trace(deadline.what);
    // A missing "value" reads as "", a missing "enabled" as false.
    return query::run_query(*session_, *query_, {{"kind", "value"}}, deadline)
        .value.value("value", std::string());
}

bool Locator::is_enabled(TimeoutOptions options) const {
    const auto deadline = Deadline::in(options.timeout_ms, description() + " 사용 가능 여부 확인");
    const protocol::TraceScope trace(deadline.what);
    return query::run_query(*session_, *query_, {{"kind", "enabled"}}, deadline)
        .value.value("enabled", false);
}

nlohmann::json Locator::evaluate(const std::string& js, const nlohmann::json& arg,
                                 TimeoutOptions options) const {
    const auto deadline = Deadline::in(options.timeout_ms, description() + " 스크립트 실행");
    const protocol::TraceScope trace(deadline.what);
    // The handle lookup and the call are retried together, so a retry resolves a fresh element
    // rather than reusing an old object id.
    return query::retry_until(*session_, deadline, [&] {
        auto element = query::run_query(*session_, *query_, {{"kind", "handle"}}, deadline);
        struct Release {
            protocol::PageSession& page;
            const std::string& id;
            // Runs on every exit of the attempt, including a throw from the call, so each handle
            // is released once.
            ~Release() { protocol::release_object(page, id); }
        } release{*session_, element.object_id};
        // The expression is wrapped and called with the element and arg, so `js` may be any
        // function expression.
        return protocol::call_on_object(*session_, element.object_id,
                                        "function(el, arg) { return (" + js + ")(el, arg); }", arg, deadline);
    });
}

}  // namespace browser

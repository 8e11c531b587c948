/*
 * Page turns each call into a Deadline, from the option's time-out and a Korean description that
 * ends any time-out message, and usually opens a TraceScope under that same description before
 * handing the work to the query and protocol helpers over the shared PageSession. The locator
 * factories wrap one query step in a Query of its own. The frame methods read Page.getFrameTree
 * into FrameDocuments and run scripts per frame through retry_until. PageHold switches the page's
 * scripts off until it is destroyed. Keyboard::press notes the focused frame and watches for a
 * navigation around the key press.
 */
#include "browser/page.h"

#include "browser/errors.h"
#include "browser/protocol/page_session.h"
#include "browser/protocol/trace.h"
#include "browser/protocol/world.h"
#include "browser/query/input.h"
#include "browser/query/navigation.h"
#include "browser/query/query.h"
#include "browser/query/resolve.h"

namespace browser {

namespace {

// Every Locator or FrameLocator a Page hands out starts from a Query whose only step is this one.
std::shared_ptr<const query::Query> top_level(query::Step step) {
    auto query = std::make_shared<query::Query>();
    query->steps.push_back(std::move(step));
    return query;
}

}  // namespace

Page::Page(std::shared_ptr<protocol::PageSession> session) : session_(std::move(session)) {}

Response Page::goto_url(const std::string& url, TimeoutOptions options) {
    // The description becomes the tail of the time-out message, e.g. "시간 초과(30000 ms): 페이지 열기
    // {url}".
    const auto deadline = protocol::Deadline::in(options.timeout_ms, "페이지 열기 " + url);
    const protocol::TraceScope trace(deadline.what);
    return Response{query::navigate(*session_, url, deadline)};
}

std::string Page::url() const {
    // The frame table is read under the connection's mutex, the same lock evaluate_in_frame takes
    // for its lookup; with no main frame known the result is "".
    std::lock_guard lock(session_->connection().mutex());
    const auto* main = session_->frames().find(session_->frames().main_frame());
    return main ? main->url : std::string();
}

void Page::wait_for_load_state(TimeoutOptions options) const {
    const auto deadline = protocol::Deadline::in(options.timeout_ms, "페이지 로딩 대기");
    const protocol::TraceScope trace(deadline.what);
    query::wait_for_loads(*session_, deadline);
}

void Page::on_dialog(std::function<void(Dialog&)> handler) {
    session_->set_dialog_handler(std::move(handler));
}

Keyboard Page::keyboard() const { return Keyboard(session_); }

Locator Page::locator(const std::string& selector) const {
    return {session_, top_level(query::selector_step(selector))};
}
Locator Page::get_by_role(const std::string& role, const std::string& name) const {
    return {session_, top_level(query::Step{query::Step::Kind::role, role, name})};
}
Locator Page::get_by_text(const std::string& text) const {
    return {session_, top_level(query::Step{query::Step::Kind::text, text})};
}
Locator Page::get_by_text(const Regex& regex) const {
    return {session_, top_level(query::Step{query::Step::Kind::text_regex, regex.pattern, regex.flags})};
}
Locator Page::get_by_title(const std::string& title) const {
    return {session_, top_level(query::Step{query::Step::Kind::title, title})};
}
FrameLocator Page::frame_locator(const std::string& selector) const {
    return {session_, top_level(query::selector_step(selector))};
}

std::string Page::screenshot(TimeoutOptions options) const {
    const auto deadline = protocol::Deadline::in(options.timeout_ms, "화면 캡처");
    const auto shot = session_->call("Page.captureScreenshot", {{"format", "png"}}, deadline);
    // An answer without "data" gives "".
    return shot.value("data", std::string());
}

namespace {

// The frames of a Page.getFrameTree answer, each before its children, siblings in document order.
void collect_documents(const nlohmann::json& tree, std::vector<Page::FrameDocument>& frames) {
    // A node without "frame" falls back to an empty object, so its entry has empty fields.
    const nlohmann::json& frame = tree.value("frame", nlohmann::json::object());
    frames.push_back({frame.value("id", std::string()), frame.value("loaderId", std::string()),
                      frame.value("name", std::string()),
                      frame.value("url", std::string()) + frame.value("urlFragment", std::string())});
    // Depth-first, parent first: a main frame with children A (which holds A1) and B gives main,
    // A, A1, B.
    if (auto children = tree.find("childFrames"); children != tree.end() && children->is_array())
        for (const auto& child : *children) collect_documents(child, frames);
}

std::vector<Page::FrameDocument> frame_tree(protocol::PageSession& session,
                                            const protocol::Deadline& deadline) {
    std::vector<Page::FrameDocument> frames;
    collect_documents(session.call("Page.getFrameTree", nlohmann::json::object(), deadline)["frameTree"],
                      frames);
    return frames;
}

}  // namespace

std::vector<Page::FrameValue> Page::evaluate_in_frames(const std::string& js, const nlohmann::json& arg,
                                                       TimeoutOptions options) const {
    const auto deadline = protocol::Deadline::in(options.timeout_ms, "모든 프레임에서 스크립트 실행");
    const protocol::TraceScope trace(deadline.what);
    std::vector<FrameValue> values;
    // The tree is read once, so a frame added later is not visited; every frame's retries share
    // the one deadline.
    for (const FrameDocument& frame : frame_tree(*session_, deadline)) {
        // retry_until repeats the evaluation while it returns a Retry, e.g. while the frame's
        // document is being replaced.
        auto value = query::retry_until(*session_, deadline, [&] {
            return protocol::evaluate_in_world(*session_, frame.frame_id, js, arg, deadline);
        });
        values.push_back({frame.url, std::move(value)});
    }
    return values;
}

PageHold::PageHold(std::shared_ptr<protocol::PageSession> session) : session_(std::move(session)) {}

PageHold::~PageHold() {
    // Not awaited: the page's next command is answered after this one either way, and a hold
    // ends also on the way out of a failure.
    try {
        // Any exception is swallowed, since a destructor that throws while an exception is
        // unwinding ends the program.
        session_->send("Emulation.setScriptExecutionDisabled", {{"value", false}});
    } catch (...) {
    }
}

std::unique_ptr<PageHold> Page::hold_still(TimeoutOptions options) const {
    const auto deadline = protocol::Deadline::in(options.timeout_ms, "페이지 멈추기");
    // Made first: a hold that fails half-way still lets the scripts run again.
    auto hold = std::make_unique<PageHold>(session_);
    // The two commands go together and in this order, so loading stops before scripts are
    // disabled; a failure or time-out throws and destroys the hold.
    session_->call_all({{"Page.stopLoading", nlohmann::json::object()},
                        {"Emulation.setScriptExecutionDisabled", {{"value", true}}}},
                       deadline);
    return hold;
}

std::vector<Page::FrameDocument> Page::frame_documents(TimeoutOptions options) const {
    return frame_tree(*session_, protocol::Deadline::in(options.timeout_ms, "프레임 목록 읽기"));
}

nlohmann::json Page::evaluate_in_frame(const std::string& frame_id, const std::string& js,
                                       const nlohmann::json& arg, TimeoutOptions options) const {
    const auto deadline = protocol::Deadline::in(options.timeout_ms, "프레임에서 스크립트 실행");
    const protocol::TraceScope trace(deadline.what);
    // Each try first checks that the frame is still listed, so a removed frame ends the retries at
    // once with a navigation error instead of retrying until the deadline.
    return query::retry_until(*session_, deadline, [&]() -> protocol::Attempt<nlohmann::json> {
        {
            // The lock covers only the lookup and is released before the evaluation.
            std::lock_guard lock(session_->connection().mutex());
            if (!session_->frames().find(frame_id))
                throw Error("프레임이 없어졌습니다", ErrorKind::navigation);
        }
        return protocol::evaluate_in_world(*session_, frame_id, js, arg, deadline);
    });
}

std::vector<std::string> Page::frame_urls(TimeoutOptions options) const {
    std::vector<std::string> urls;
    // The same tree read as frame_documents, keeping only each frame's url, in the same order.
    for (FrameDocument& frame : frame_documents(options)) urls.push_back(std::move(frame.url));
    return urls;
}

void Page::close() { session_->close(); }

Keyboard::Keyboard(std::shared_ptr<protocol::PageSession> session) : session_(std::move(session)) {}

void Keyboard::press(const std::string& key) const {
    // There is no options parameter: a key press always has the default 30000 ms.
    const auto deadline = protocol::Deadline::in(default_timeout_ms, "키 '" + key + "' 누르기");
    const protocol::TraceScope trace(deadline.what);
    // Enter in a form submits it: the press returns once the new document is there, in the frame
    // the key went to.
    const std::string frame = query::focused_frame(*session_, deadline);
    // The watch exists before the key press, so a navigation the key starts falls inside it.
    query::NavigationWatch watch(*session_);
    query::key_press(*session_, key, deadline);
    // The copy keeps the same expiry; only the description changes, so a time-out names the wait
    // after the press.
    auto follow = deadline;
    follow.what = "키 '" + key + "' 누른 후 페이지 이동";
    watch.finish(frame, follow);
}

}  // namespace browser

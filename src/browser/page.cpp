#include "browser/page.h"

#include "browser/protocol/page_session.h"
#include "browser/protocol/trace.h"
#include "browser/query/input.h"
#include "browser/query/navigation.h"
#include "browser/query/query.h"

namespace browser {

namespace {

std::shared_ptr<const detail::Query> top_level(detail::Step step) {
    auto query = std::make_shared<detail::Query>();
    query->steps.push_back(std::move(step));
    return query;
}

}  // namespace

Page::Page(std::shared_ptr<detail::PageSession> session) : session_(std::move(session)) {}

Response Page::goto_url(const std::string& url, TimeoutOptions options) {
    const auto deadline = detail::Deadline::in(options.timeout_ms, "페이지 열기 " + url);
    const detail::TraceScope trace(deadline.what);
    return Response{detail::navigate(*session_, url, deadline)};
}

std::string Page::url() const {
    std::lock_guard lock(session_->connection().mutex());
    const auto* main = session_->frames().find(session_->frames().main_frame());
    return main ? main->url : std::string();
}

void Page::on_dialog(std::function<void(Dialog&)> handler) {
    session_->set_dialog_handler(std::move(handler));
}

Keyboard Page::keyboard() const { return Keyboard(session_); }

Locator Page::locator(const std::string& selector) const {
    return {session_, top_level(detail::selector_step(selector))};
}
Locator Page::get_by_role(const std::string& role, const std::string& name) const {
    return {session_, top_level(detail::Step{detail::Step::Kind::role, role, name})};
}
Locator Page::get_by_text(const std::string& text) const {
    return {session_, top_level(detail::Step{detail::Step::Kind::text, text})};
}
Locator Page::get_by_text(const Regex& regex) const {
    return {session_, top_level(detail::Step{detail::Step::Kind::text_regex, regex.pattern, regex.flags})};
}
Locator Page::get_by_title(const std::string& title) const {
    return {session_, top_level(detail::Step{detail::Step::Kind::title, title})};
}
FrameLocator Page::frame_locator(const std::string& selector) const {
    return {session_, top_level(detail::selector_step(selector))};
}

void Page::close() { session_->close(); }

Keyboard::Keyboard(std::shared_ptr<detail::PageSession> session) : session_(std::move(session)) {}

void Keyboard::press(const std::string& key) const {
    const auto deadline = detail::Deadline::in(default_timeout_ms, "키 '" + key + "' 누르기");
    const detail::TraceScope trace(deadline.what);
    // Enter in a form submits it: the press returns once the new document is there, in the frame
    // the key went to.
    const std::string frame = detail::focused_frame(*session_, deadline);
    detail::NavigationWatch watch(*session_);
    detail::key_press(*session_, key, deadline);
    auto follow = deadline;
    follow.what = "키 '" + key + "' 누른 후 페이지 이동";
    watch.finish(frame, follow);
}

}  // namespace browser

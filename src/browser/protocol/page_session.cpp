#include "browser/protocol/page_session.h"

#include "browser/launch_failure.h"
#include "browser/page.h"
#include "browser/protocol/dialog_state.h"
#include "browser/protocol/injected.h"

namespace browser::protocol {

namespace {

Deadline command_deadline(const std::string& method) {
    return Deadline::in(command_timeout_ms, "브라우저 응답 대기(" + method + ")");
}

// What the browser answers when DeveloperToolsAvailability forbids attaching to its pages.
constexpr const char* not_allowed = "Not allowed";

// A command that opens the page: a refusal by the organisation's policy is a launch failure, for
// the browser cannot be driven at all.
nlohmann::json opening_call(BrowserProcess& browser, const std::string& method,
                            const nlohmann::json& params) {
    try {
        return browser.call(method, params);
    } catch (const ProtocolError& e) {
        if (e.message() != not_allowed) throw;
        const std::string reason = launch_reasons::developer_tools_policy;
        throw LaunchError(launch_failure_text(browser.executable(), reason, {}), reason, ErrorKind::protocol);
    }
}

}  // namespace

PageSession::PageSession(std::shared_ptr<BrowserProcess> browser, std::string target_id,
                         std::string session_id)
    : browser_(std::move(browser)), target_id_(std::move(target_id)), session_id_(std::move(session_id)) {}

PageSession::~PageSession() {
    if (!session_id_.empty()) connection().forget_events(session_id_);
}

std::shared_ptr<PageSession> PageSession::open(std::shared_ptr<BrowserProcess> browser,
                                               const std::string& browser_context_id) {
    auto created = opening_call(*browser, "Target.createTarget",
                                {{"url", "about:blank"}, {"browserContextId", browser_context_id}});
    const std::string target = created.value("targetId", std::string());
    auto attached =
        opening_call(*browser, "Target.attachToTarget", {{"targetId", target}, {"flatten", true}});
    auto session = std::make_shared<PageSession>(browser, target, attached.value("sessionId", std::string()));
    session->start_listening();
    session->enable_domains();
    return session;
}

void PageSession::start_listening() {
    std::weak_ptr<PageSession> weak = weak_from_this();
    connection().on_events(session_id_, [weak](const std::string& method, const nlohmann::json& params) {
        if (auto self = weak.lock()) self->on_event(method, params);
    });
}

void PageSession::enable_domains() {
    auto& conn = connection();
    // Sent together and awaited together: one round trip's worth of waiting, not five. No
    // Runtime.enable: it would send every console line a page writes, however large, and our
    // worlds are found by Page.createIsolatedWorld.
    auto page = conn.start("Page.enable", nlohmann::json::object(), session_id_);
    auto lifecycle = conn.start("Page.setLifecycleEventsEnabled", {{"enabled", true}}, session_id_);
    // Headless pages are never focused, and focus events and typing into subframes need it.
    auto focus = conn.start("Emulation.setFocusEmulationEnabled", {{"enabled", true}}, session_id_);
    // Our world and its code in every new document before the page's own scripts run: no
    // round trips to set it up after each navigation.
    auto world =
        conn.start("Page.addScriptToEvaluateOnNewDocument",
                   {{"source", std::string(injected_js)}, {"worldName", FrameTree::world_name}}, session_id_);
    auto tree = conn.start("Page.getFrameTree", nlohmann::json::object(), session_id_);
    const auto deadline = command_deadline("Page.enable");
    for (const auto& reply : {page, lifecycle, focus, world}) conn.await(reply, deadline);
    auto frame_tree = conn.await(tree, deadline);
    std::lock_guard lock(conn.mutex());
    frames_.seed(frame_tree["frameTree"]);
}

nlohmann::json PageSession::call(const std::string& method, const nlohmann::json& params,
                                 const Deadline& deadline) {
    return std::move(call_all({{method, params}}, deadline).front());
}

std::vector<nlohmann::json> PageSession::call_all(
    const std::vector<std::pair<std::string, nlohmann::json>>& commands, const Deadline& deadline) {
    auto& conn = connection();
    {
        std::lock_guard lock(conn.mutex());
        check_alive();
    }
    std::vector<std::shared_ptr<Connection::Reply>> replies;
    for (const auto& [method, params] : commands) replies.push_back(conn.start(method, params, session_id_));
    std::vector<nlohmann::json> results;
    try {
        for (const auto& reply : replies) {
            {
                std::unique_lock lock(conn.mutex());
                wait(
                    lock, [&] { return reply->done; }, deadline);
            }
            results.push_back(conn.await(reply, deadline));
        }
    } catch (...) {
        // Nobody will read the answers still to come (a time-out, the page gone): forget them.
        for (const auto& reply : replies) conn.forget(reply);
        // A command the browser refused because the page went away fails as the page's end does.
        std::lock_guard lock(conn.mutex());
        check_alive();
        throw;
    }
    return results;
}

nlohmann::json PageSession::call(const std::string& method, const nlohmann::json& params) {
    return call(method, params, command_deadline(method));
}

void PageSession::send(const std::string& method, const nlohmann::json& params) {
    connection().send(method, params, session_id_);
}

void PageSession::wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& pred,
                       const Deadline& deadline) {
    connection().wait(
        lock,
        [&] {
            check_alive();
            return pred();
        },
        deadline);
}

void PageSession::check_alive() const {
    if (!gone_.empty()) throw Error(gone_, gone_kind_);
}

void PageSession::set_dialog_handler(std::function<void(Dialog&)> handler) {
    std::lock_guard lock(dialog_mutex_);
    dialog_handler_ = std::move(handler);
}

void PageSession::close() {
    {
        std::lock_guard lock(connection().mutex());
        if (!gone_.empty()) return;
    }
    try {
        browser_->call("Target.closeTarget", {{"targetId", target_id_}});
    } catch (const Error&) {
        // Closed already, or the browser has gone: closed either way.
    }
    std::lock_guard lock(connection().mutex());
    gone_ = "브라우저 페이지가 닫혔습니다";
}

void PageSession::on_event(const std::string& method, const nlohmann::json& params) {
    if (method == "Page.javascriptDialogOpening") {
        on_dialog(params);
        return;
    }
    std::lock_guard lock(connection().mutex());
    if (method == "Inspector.targetCrashed") {
        gone_ = "브라우저가 비정상 종료되었습니다(페이지 충돌)";
        gone_kind_ = ErrorKind::crashed;
    } else if (method == "Security.visibleSecurityStateChanged") {
        security_state_ = params.value("visibleSecurityState", nlohmann::json::object());
        ++security_states_;
    } else if (method == "Inspector.detached") {
        if (gone_.empty())
            gone_ = "브라우저 페이지가 닫혔습니다(" + params.value("reason", std::string()) + ")";
    } else {
        frames_.apply(method, params);
    }
}

void PageSession::on_dialog(const nlohmann::json& params) {
    auto state = std::make_shared<DialogState>();
    state->type = params.value("type", std::string());
    state->message = params.value("message", std::string());
    state->default_prompt = params.value("defaultPrompt", std::string());
    std::function<void(Dialog&)> handler;
    {
        std::lock_guard lock(dialog_mutex_);
        handler = dialog_handler_;
    }
    if (handler) {
        Dialog dialog(state);
        try {
            handler(dialog);
        } catch (...) {
            // A failing handler still leaves the page answerable: it is dismissed below.
        }
    }
    if (!state->answered) state->accept = false;
    nlohmann::json answer{{"accept", state->accept}};
    if (state->accept && state->type == "prompt") answer["promptText"] = state->prompt_text;
    // Not awaited: we are on the reader thread, which is what would deliver the reply.
    send("Page.handleJavaScriptDialog", answer);
    if (state->type == "beforeunload" && !state->accept) {
        std::lock_guard lock(connection().mutex());
        frames_.cancel_requested_navigations();
    }
}

}  // namespace browser::protocol

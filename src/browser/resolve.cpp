#include "browser/resolve.h"

#include <algorithm>

#include "browser/world.h"

namespace browser::detail {

namespace {

// How long one in-page wait may run before it reports back: short enough to notice a
// replaced frame or a crashed page soon, long enough to cost next to nothing.
constexpr int slice_ms = 400;
constexpr auto retry_pause = std::chrono::milliseconds(15);

[[noreturn]] void strict_violation(const std::string& description, int count) {
    throw Error("strict mode violation: " + description + " resolved to " + std::to_string(count) +
                " elements");
}

void forget_host(PageSession& page, const FrameTarget& target) {
    std::lock_guard lock(page.connection().mutex());
    page.frames().forget_hosted_frame(target.host_key);
}

// One round of `op` in one frame: the completed result, or nothing when still pending.
std::optional<InPageResult> run_once(PageSession& page, const FrameTarget& target, const Query& query,
                                     const std::string& description, nlohmann::json& op,
                                     const Deadline& deadline) {
    op["steps"] = query.steps_json();
    op["slice"] = std::clamp<long long>(deadline.remaining().count(), 0, slice_ms);
    if (target.hosts.is_null()) {
        op.erase("hosts");
    } else {
        op["hosts"] = target.hosts;
    }
    auto object = run_in_world(page, target.frame_id, op, deadline);
    if (object.value("subtype", std::string()) == "node") {
        return InPageResult{nullptr, object.value("objectId", std::string()), target.frame_id};
    }
    auto status = nlohmann::json::parse(object.value("value", std::string("{}")), nullptr, false);
    const std::string state = status.value("status", std::string());
    if (state == "rehost") {
        forget_host(page, target);
        throw Retry{"the frame's host now leads elsewhere"};
    }
    if (state == "strict") strict_violation(description, status.value("count", 0));
    if (state == "error")
        throw Error(status.value("message", std::string("in-page error")) + ": " + description);
    if (state == "pending") return std::nullopt;
    return InPageResult{std::move(status), {}, target.frame_id};
}

// A frame's host, named as the caller wrote it: frame_locator("frame[name=\"work\"]").
std::string host_description(const Query& host) {
    Query hop;
    hop.frame_host = std::make_shared<Query>(host);
    return hop.frame_description();
}

// The host chain as the in-page check takes it: this host's steps, then its parent's, up.
nlohmann::json hosts_upwards(const Query& host) {
    auto hosts = nlohmann::json::array();
    for (const Query* h = &host; h; h = h->frame_host.get()) hosts.push_back(h->steps_json());
    return hosts;
}

// The content frame of the one element `host` finds in its parent frame.
std::string find_hosted_frame(PageSession& page, const Query& host, const Deadline& deadline) {
    const FrameTarget parent = resolve_frame(page, host.frame_host.get(), deadline);
    nlohmann::json op{{"kind", "handle"}, {"wait", false}};
    auto found = run_once(page, parent, host, host_description(host), op, deadline);
    if (!found || found->object_id.empty()) throw Retry{"the frame's host element is not there yet"};
    nlohmann::json node;
    try {
        node = page.call("DOM.describeNode", {{"objectId", found->object_id}}, deadline)["node"];
    } catch (const ProtocolError& e) {
        release_object(page, found->object_id);
        if (is_transient(e)) throw Retry{e.what()};
        throw;
    }
    release_object(page, found->object_id);
    std::string frame_id = node.value("frameId", std::string());
    if (frame_id.empty()) {
        throw Error(host.frame_description() + ": " + host.description() +
                    " is not a frame or iframe element");
    }
    return frame_id;
}

}  // namespace

void retry_until(PageSession& page, const Deadline& deadline, const std::function<bool()>& attempt) {
    for (;;) {
        try {
            if (attempt()) return;
        } catch (const Retry&) {
            std::unique_lock lock(page.connection().mutex());
            page.check_alive();
            if (deadline.expired()) deadline.fail();
            page.connection().pause(lock, retry_pause, deadline);
            continue;
        }
        if (deadline.expired()) deadline.fail();
    }
}

FrameTarget resolve_frame(PageSession& page, const Query* host, const Deadline& deadline) {
    FrameTarget target;
    if (!host) {
        std::lock_guard lock(page.connection().mutex());
        target.frame_id = page.frames().main_frame();
    } else {
        target.host_key = hosts_upwards(*host).dump();
        {
            std::lock_guard lock(page.connection().mutex());
            if (const std::string* known = page.frames().hosted_frame(target.host_key)) {
                target.frame_id = *known;
                target.hosts = hosts_upwards(*host);
            }
        }
        if (target.frame_id.empty()) target.frame_id = find_hosted_frame(page, *host, deadline);
    }
    std::lock_guard lock(page.connection().mutex());
    auto& frames = page.frames();
    if (!frames.find(target.frame_id)) {
        // Gone, or a frame we have not heard of yet, about to be announced: found in full next time.
        if (!target.host_key.empty()) frames.forget_hosted_frame(target.host_key);
        throw Retry{"the frame is not known yet"};
    }
    if (!target.host_key.empty() && target.hosts.is_null())
        frames.remember_hosted_frame(target.host_key, target.frame_id);
    if (frames.navigation_pending(target.frame_id)) throw Retry{"the frame is navigating"};
    return target;
}

InPageResult run_query(PageSession& page, const Query& query, nlohmann::json op, const Deadline& deadline) {
    InPageResult result;
    retry_until(page, deadline, [&] {
        const FrameTarget target = resolve_frame(page, query.frame_host.get(), deadline);
        std::optional<InPageResult> done;
        try {
            done = run_once(page, target, query, query.description(), op, deadline);
        } catch (const Retry&) {
            // The frame remembered may be the one that went away: find it in full next time.
            if (!target.hosts.is_null()) forget_host(page, target);
            throw;
        }
        if (!done) return false;
        result = std::move(*done);
        return true;
    });
    return result;
}

}  // namespace browser::detail

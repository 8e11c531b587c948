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

// One round of `op` in one frame: the completed result, or nothing when still pending.
std::optional<InPageResult> run_once(PageSession& page, const std::string& frame_id, const Query& query,
                                     const std::string& description, nlohmann::json& op,
                                     const Deadline& deadline) {
    op["steps"] = query.steps_json();
    op["slice"] = std::clamp<long long>(deadline.remaining().count(), 0, slice_ms);
    auto object = run_in_world(page, frame_id, op, deadline);
    if (object.value("subtype", std::string()) == "node") {
        return InPageResult{nullptr, object.value("objectId", std::string()), frame_id};
    }
    auto status = nlohmann::json::parse(object.value("value", std::string("{}")), nullptr, false);
    const std::string state = status.value("status", std::string());
    if (state == "strict") strict_violation(description, status.value("count", 0));
    if (state == "error")
        throw Error(status.value("message", std::string("in-page error")) + ": " + description);
    if (state == "pending") return std::nullopt;
    return InPageResult{std::move(status), {}, frame_id};
}

// A frame's host, named as the caller wrote it: frame_locator("frame[name=\"work\"]").
std::string host_description(const Query& host) {
    Query hop;
    hop.frame_host = std::make_shared<Query>(host);
    return hop.frame_description();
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

std::string resolve_frame(PageSession& page, const Query* host, const Deadline& deadline) {
    std::string frame_id;
    if (!host) {
        std::lock_guard lock(page.connection().mutex());
        frame_id = page.frames().main_frame();
    } else {
        const std::string parent = resolve_frame(page, host->frame_host.get(), deadline);
        nlohmann::json op{{"kind", "handle"}, {"wait", false}};
        auto found = run_once(page, parent, *host, host_description(*host), op, deadline);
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
        frame_id = node.value("frameId", std::string());
        if (frame_id.empty()) {
            throw Error(host->frame_description() + ": " + host->description() +
                        " is not a frame or iframe element");
        }
    }
    std::lock_guard lock(page.connection().mutex());
    // A host whose frame we have not heard of yet is about to be announced.
    if (!page.frames().find(frame_id)) throw Retry{"the frame is not known yet"};
    if (page.frames().navigation_pending(frame_id)) throw Retry{"the frame is navigating"};
    return frame_id;
}

InPageResult run_query(PageSession& page, const Query& query, nlohmann::json op, const Deadline& deadline) {
    InPageResult result;
    retry_until(page, deadline, [&] {
        const std::string frame_id = resolve_frame(page, query.frame_host.get(), deadline);
        auto done = run_once(page, frame_id, query, query.description(), op, deadline);
        if (!done) return false;
        result = std::move(*done);
        return true;
    });
    return result;
}

}  // namespace browser::detail

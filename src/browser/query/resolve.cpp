#include "browser/query/resolve.h"

#include <algorithm>

#include "browser/protocol/world.h"
#include "browser/query/wait_reason.h"

namespace browser::query {

namespace {

// How long one in-page wait may run before it reports back: short enough to notice a
// replaced frame or a crashed page soon, long enough to cost next to nothing.
constexpr int slice_ms = 400;
constexpr auto retry_pause = std::chrono::milliseconds(15);

[[noreturn]] void strict_violation(const std::string& description, int count) {
    throw Error("strict mode 위반: " + description + "에 해당하는 요소가 " + std::to_string(count) +
                    "개입니다(하나여야 합니다)",
                ErrorKind::strict);
}

void forget_host(protocol::PageSession& page, const FrameTarget& target) {
    std::lock_guard lock(page.connection().mutex());
    page.frames().forget_hosted_frame(target.host_key);
}

// One round of `op` in one frame: the completed result, or nothing when still pending (and then
// why, into `reason` when given).
protocol::Attempt<std::optional<InPageResult>> run_once(protocol::PageSession& page,
                                                        const FrameTarget& target, const Query& query,
                                                        const std::string& description, nlohmann::json& op,
                                                        const protocol::Deadline& deadline,
                                                        WaitReason* reason = nullptr) {
    op["steps"] = query.steps_json();
    op["slice"] = std::clamp<long long>(deadline.remaining().count(), 0, slice_ms);
    if (target.hosts.is_null()) {
        op.erase("hosts");
    } else {
        op["hosts"] = target.hosts;
    }
    auto object = protocol::run_in_world(page, target.frame_id, op, deadline);
    if (!object.done()) return object.retry();
    if (object->value("subtype", std::string()) == "node") {
        return InPageResult{nullptr, object->value("objectId", std::string()), target.frame_id};
    }
    auto status = nlohmann::json::parse(object->value("value", std::string("{}")), nullptr, false);
    const std::string state = status.value("status", std::string());
    if (state == "rehost") {
        forget_host(page, target);
        return protocol::Retry{"the frame's host now leads elsewhere"};
    }
    if (state == "strict") strict_violation(description, status.value("count", 0));
    if (state == "error")
        throw Error(status.value("message", std::string("페이지 안의 오류")) + ": " + description);
    if (state == "pending") {
        if (reason) reason->note(status.value("reason", nlohmann::json()));
        return std::optional<InPageResult>();
    }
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
protocol::Attempt<std::string> find_hosted_frame(protocol::PageSession& page, const Query& host,
                                                 const protocol::Deadline& deadline) {
    auto parent = resolve_frame(page, host.frame_host.get(), deadline);
    if (!parent.done()) return parent.retry();
    nlohmann::json op{{"kind", "handle"}, {"wait", false}};
    auto found = run_once(page, *parent, host, host_description(host), op, deadline);
    if (!found.done()) return found.retry();
    if (!*found || (*found)->object_id.empty())
        return protocol::Retry{"the frame's host element is not there yet"};
    auto frame_id = protocol::content_frame(page, (*found)->object_id, deadline);
    if (frame_id.done() && frame_id->empty()) {
        throw Error(host.frame_description() + ": " + host.description() +
                    "은(는) frame이나 iframe 요소가 아닙니다");
    }
    return frame_id;
}

}  // namespace

void pause_to_retry(protocol::PageSession& page, const protocol::Deadline& deadline) {
    std::unique_lock lock(page.connection().mutex());
    page.check_alive();
    if (deadline.expired()) deadline.fail();
    page.connection().pause(lock, retry_pause, deadline);
}

protocol::Attempt<FrameTarget> resolve_frame(protocol::PageSession& page, const Query* host,
                                             const protocol::Deadline& deadline) {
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
        if (target.frame_id.empty()) {
            auto found = find_hosted_frame(page, *host, deadline);
            if (!found.done()) return found.retry();
            target.frame_id = std::move(*found);
        }
    }
    std::lock_guard lock(page.connection().mutex());
    auto& frames = page.frames();
    if (!frames.find(target.frame_id)) {
        // Gone, or a frame we have not heard of yet, about to be announced: found in full next time.
        if (!target.host_key.empty()) frames.forget_hosted_frame(target.host_key);
        return protocol::Retry{"the frame is not known yet"};
    }
    if (!target.host_key.empty() && target.hosts.is_null())
        frames.remember_hosted_frame(target.host_key, target.frame_id);
    if (frames.navigation_pending(target.frame_id)) return protocol::Retry{"the frame is navigating"};
    return target;
}

InPageResult run_query(protocol::PageSession& page, const Query& query, nlohmann::json op,
                       const protocol::Deadline& deadline) {
    WaitReason reason;
    try {
        return retry_until(page, deadline, [&]() -> protocol::Attempt<InPageResult> {
            // Each round waits in the page for a slice; a pending one goes round at once, in a
            // frame found afresh.
            for (;;) {
                auto target = resolve_frame(page, query.frame_host.get(), deadline);
                if (!target.done()) return target.retry();
                auto round = run_once(page, *target, query, query.description(), op, deadline, &reason);
                if (!round.done()) {
                    // The frame remembered may be the one that went away: find it in full next time.
                    if (!target->hosts.is_null()) forget_host(page, *target);
                    return round.retry();
                }
                if (*round) return std::move(**round);
                if (deadline.expired()) deadline.fail(reason.text());
            }
        });
    } catch (const TimeoutError& e) {
        // Whichever wait of this query ran out (a round's answer, the pause between rounds), the
        // page's last word says why.
        if (e.what() != deadline.timeout_text()) throw;
        deadline.fail(reason.text());
    }
}

}  // namespace browser::query

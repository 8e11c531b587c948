/*
 * Mirrors one session's frames from protocol events: seed() loads a frame-tree snapshot, and
 * apply() updates each frame's parent, URL, loader ids, response status and isolated-world
 * context. Navigations are tracked per frame, and every start gets an increasing sequence number,
 * so callers can record seq and later ask which frames began navigating after it. Removing a frame
 * also removes its descendants and the hosted-frame entries that pointed at them.
 */
#include "browser/protocol/frame_tree.h"

namespace browser::protocol {

namespace {

// A navigation the renderer asked for but the browser never began loading (dropped,
// replaced, a javascript: URL) must not hold an action up for long.
constexpr auto requested_grace = std::chrono::milliseconds(1000);

// Missing or non-string values become "", which callers treat as absent.
std::string str(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void FrameTree::seed(const nlohmann::json& tree) {
    add_frame(tree["frame"], true);
    if (auto children = tree.find("childFrames"); children != tree.end() && children->is_array()) {
        // Every snapshot frame counts as loaded for its current loader.
        for (const auto& child : *children) seed(child);
    }
}

void FrameTree::add_frame(const nlohmann::json& frame, bool loaded) {
    const std::string id = str(frame, "id");
    if (id.empty()) return;
    auto& state = frames_[id];
    state.id = id;
    state.parent_id = str(frame, "parentId");
    // A frame with no parentId is taken as the main frame.
    if (state.parent_id.empty()) main_frame_ = id;
    const std::string loader = str(frame, "loaderId");
    if (!loader.empty() && loader != state.loader_id) {
        state.loader_id = loader;
        // A new loader means a new document, whose isolated world is not yet known.
        state.world = 0;
    }
    // The fragment is appended, so the URL includes any "#…" part.
    if (frame.contains("url")) state.url = str(frame, "url") + str(frame, "urlFragment");
    if (loaded) state.loaded_loader = state.loader_id;
}

const FrameState* FrameTree::find(const std::string& frame_id) const {
    auto it = frames_.find(frame_id);
    return it == frames_.end() ? nullptr : &it->second;
}

FrameState* FrameTree::find(const std::string& frame_id) {
    auto it = frames_.find(frame_id);
    return it == frames_.end() ? nullptr : &it->second;
}

void FrameTree::start_navigation(const std::string& frame_id, bool loading) {
    if (frame_id.empty()) return;
    auto& state = frames_[frame_id];
    state.id = frame_id;
    // Only the first start of a navigation records the loader, the time and a reset loading_seen;
    // later starts only raise loading_seen and renew the sequence number.
    if (!state.navigating) {
        state.navigating = true;
        state.loading_seen = false;
        state.loader_at_start = state.loader_id;
        state.requested_at = Clock::now();
    }
    state.loading_seen = state.loading_seen || loading;
    state.navigation_seq = ++seq_;
}

void FrameTree::note_requested_navigation(const std::string& frame_id, std::uint64_t seq) {
    const FrameState* state = find(frame_id);
    // Skipped when the frame is unknown or began navigating after seq: seq 7 against a frame at 9
    // does nothing.
    if (!state || state->navigation_seq > seq) return;
    start_navigation(frame_id, false);
}

void FrameTree::end_navigation(const std::string& frame_id) {
    if (auto* state = find(frame_id)) state->navigating = false;
}

void FrameTree::remove_frame(const std::string& frame_id) {
    frames_.erase(frame_id);
    remove_orphans();
}

void FrameTree::remove_children(const std::string& frame_id) {
    if (frame_id.empty()) return;
    std::erase_if(frames_, [&](const auto& entry) { return entry.second.parent_id == frame_id; });
    remove_orphans();
}

void FrameTree::remove_orphans() {
    // Repeats until a pass erases nothing, because erasing a parent can orphan a frame already
    // passed in map order.
    for (bool removed = true; removed;) {
        removed = false;
        for (auto it = frames_.begin(); it != frames_.end();) {
            const auto& parent = it->second.parent_id;
            if (!parent.empty() && !frames_.count(parent)) {
                it = frames_.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
    std::erase_if(hosted_, [&](const auto& entry) { return !frames_.count(entry.second); });
}

void FrameTree::apply(const std::string& method, const nlohmann::json& params) {
    if (method == "Page.lifecycleEvent") {
        if (str(params, "name") != "DOMContentLoaded") return;
        if (auto* state = find(str(params, "frameId"))) {
            state->loaded_loader = str(params, "loaderId");
            // The old document's DOMContentLoaded, still carrying loader_at_start, does not end
            // the navigation.
            if (state->navigating && state->loaded_loader != state->loader_at_start)
                state->navigating = false;
        }
    } else if (method == "Page.frameNavigated") {
        add_frame(params["frame"], false);
        // The frames of the document it replaced went with that document; the browser tells of
        // no detachment for them.
        remove_children(str(params["frame"], "id"));
    } else if (method == "Page.frameAttached") {
        // Only the parent is set here; the loader and URL arrive with frameNavigated.
        auto& state = frames_[str(params, "frameId")];
        state.id = str(params, "frameId");
        state.parent_id = str(params, "parentFrameId");
    } else if (method == "Page.frameDetached") {
        // A frame swapped to another process is detached here but lives on elsewhere; either
        // way it is gone from this session.
        remove_frame(str(params, "frameId"));
    } else if (method == "Page.frameRequestedNavigation") {
        const std::string url = str(params, "url");
        if (url.rfind("javascript:", 0) == 0) return;  // runs script in place, loads nothing
        const std::string disposition = str(params, "disposition");
        // Other dispositions open a new tab or window and leave this frame as it is.
        if (!disposition.empty() && disposition != "currentTab") return;
        // loading stays false, so requested_grace bounds how long this counts as pending.
        start_navigation(str(params, "frameId"), false);
    } else if (method == "Page.frameStartedNavigating") {
        const std::string type = str(params, "navigationType");
        if (type == "sameDocument" || type == "historySameDocument") return;
        start_navigation(str(params, "frameId"), true);
    } else if (method == "Page.frameStartedLoading") {
        start_navigation(str(params, "frameId"), true);
    } else if (method == "Page.frameStoppedLoading") {
        end_navigation(str(params, "frameId"));
    } else if (method == "Page.navigatedWithinDocument") {
        end_navigation(str(params, "frameId"));
        if (auto* state = find(str(params, "frameId"))) state->url = str(params, "url");
    } else if (method == "Network.responseReceived") {
        if (str(params, "type") != "Document") return;
        if (auto* state = find(str(params, "frameId"))) {
            // The loader id kept alongside the status lets a caller match the status to the
            // document that received it.
            state->response_status = params["response"].value("status", 0);
            state->response_loader = str(params, "loaderId");
        }
    } else if (method == "Runtime.executionContextCreated") {
        const auto& context = params["context"];
        const auto& aux = context["auxData"];
        // Only contexts named world_name count; others, such as the page's main world, are
        // ignored.
        if (str(context, "name") != world_name || !aux.is_object()) return;
        if (auto* state = find(str(aux, "frameId"))) {
            state->world = context.value("id", 0);
        }
    } else if (method == "Runtime.executionContextDestroyed") {
        forget_world(params.value("executionContextId", 0));
    } else if (method == "Runtime.executionContextsCleared") {
        for (auto& [id, state] : frames_) {
            state.world = 0;
        }
    }
}

void FrameTree::forget_world(int context_id) {
    for (auto& [id, state] : frames_) {
        if (state.world == context_id) {
            state.world = 0;
        }
    }
}

std::vector<std::string> FrameTree::frames_navigating_since(std::uint64_t seq) const {
    std::vector<std::string> ids;
    for (const auto& [id, state] : frames_) {
        // Strictly later: a frame whose number equals seq is not returned.
        if (state.navigation_seq > seq) ids.push_back(id);
    }
    return ids;
}

bool FrameTree::navigation_pending(const std::string& frame_id) const {
    const auto* state = find(frame_id);
    if (!state || !state->navigating) return false;
    // A request never seen loading stops counting 1000 ms after it began.
    return state->loading_seen || Clock::now() - state->requested_at < requested_grace;
}

bool FrameTree::any_navigation_pending() const {
    for (const auto& [id, state] : frames_) {
        if (navigation_pending(id)) return true;
    }
    return false;
}

void FrameTree::cancel_requested_navigations() {
    for (auto& [id, state] : frames_) {
        // Only navigations never seen loading end here; ones actually loading stay pending.
        if (state.navigating && !state.loading_seen) state.navigating = false;
    }
}

void FrameTree::navigation_failed(const std::string& frame_id) { end_navigation(frame_id); }

const std::string* FrameTree::hosted_frame(const std::string& host_key) const {
    auto it = hosted_.find(host_key);
    // The pointer stays valid only until hosted_ next changes.
    return it == hosted_.end() ? nullptr : &it->second;
}

void FrameTree::remember_hosted_frame(const std::string& host_key, const std::string& frame_id) {
    hosted_[host_key] = frame_id;
}

void FrameTree::forget_hosted_frame(const std::string& host_key) { hosted_.erase(host_key); }

}  // namespace browser::protocol

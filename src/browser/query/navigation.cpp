#include "browser/query/navigation.h"

#include <algorithm>

#include "browser/protocol/world.h"

namespace browser::detail {

NavigationWatch::NavigationWatch(PageSession& page) : page_(page) {
    std::lock_guard lock(page.connection().mutex());
    seq_ = page.frames().navigation_seq();
}

void NavigationWatch::finish(const std::string& frame_id, const Deadline& deadline) {
    bool reported = false;
    {
        std::lock_guard lock(page_.connection().mutex());
        const auto started = page_.frames().frames_navigating_since(seq_);
        reported = std::find(started.begin(), started.end(), frame_id) != started.end();
    }
    // When the browser has told of the frame's navigation already, asking the page adds nothing.
    bool begun_in_frame = false;
    if (!reported) {
        try {
            // A Retry means the document went away: a navigation it is, and it is on the books already.
            if (auto object = run_in_world(page_, frame_id, {{"kind", "settle"}}, deadline); object.done()) {
                const auto answer =
                    nlohmann::json::parse(object->value("value", std::string("{}")), nullptr, false);
                begun_in_frame = answer.is_object() && answer.value("navigating", false);
            }
        } catch (const ProtocolError& e) {
            if (e.kind() != ErrorKind::stale) throw;
        }
    }
    std::unique_lock lock(page_.connection().mutex());
    auto& frames = page_.frames();
    // The page saw the navigation begin before the browser's event about it reached us.
    if (begun_in_frame) frames.note_requested_navigation(frame_id, seq_);
    // Asked afresh at every event, so that a navigation the input began in another frame counts
    // too when its event comes while we wait.
    page_.wait(
        lock,
        [&] {
            for (const auto& id : frames.frames_navigating_since(seq_)) {
                if (frames.navigation_pending(id)) return false;
            }
            return true;
        },
        deadline);
}

void navigate(PageSession& page, const std::string& url, const Deadline& deadline) {
    std::string frame_id;
    std::uint64_t seq = 0;
    {
        std::lock_guard lock(page.connection().mutex());
        frame_id = page.frames().main_frame();
        seq = page.frames().navigation_seq();
    }
    auto result = page.call("Page.navigate", {{"url", url}, {"frameId", frame_id}}, deadline);
    const std::string error = result.value("errorText", std::string());
    std::unique_lock lock(page.connection().mutex());
    auto& frames = page.frames();
    if (!error.empty()) {
        frames.navigation_failed(frame_id);
        throw Error(error + " at " + url, ErrorKind::navigation);
    }
    const std::string loader = result.value("loaderId", std::string());
    if (loader.empty()) {
        // Within the document: nothing to load. Its event may still be on its way.
        if (auto* frame = frames.find(frame_id)) frame->url = url;
        return;
    }
    bool cancelled = false;
    page.wait(
        lock,
        [&] {
            const auto* frame = frames.find(frame_id);
            if (!frame || frame->loaded_loader == loader) return true;
            cancelled = frame->navigation_seq > seq && !frame->navigating && frame->loader_id != loader;
            return cancelled;
        },
        deadline);
    if (cancelled)
        throw Error("navigation to " + url + " was cancelled before a document loaded",
                    ErrorKind::navigation);
}

}  // namespace browser::detail

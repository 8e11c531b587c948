#include "browser/query/navigation.h"

#include <algorithm>

#include "browser/errors.h"
#include "browser/protocol/world.h"

namespace browser::query {

NavigationWatch::NavigationWatch(protocol::PageSession& page) : page_(page) {
    std::lock_guard lock(page.connection().mutex());
    seq_ = page.frames().navigation_seq();
}

void NavigationWatch::finish(const std::string& frame_id, const protocol::Deadline& deadline) {
    try {
        follow(frame_id, deadline);
    } catch (const PageLoadTimeoutError&) {
        throw;
    } catch (const TimeoutError& e) {
        throw PageLoadTimeoutError(e.what());
    }
}

void NavigationWatch::follow(const std::string& frame_id, const protocol::Deadline& deadline) {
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
            if (auto object = protocol::run_in_world(page_, frame_id, {{"kind", "settle"}}, deadline);
                object.done()) {
                const auto answer =
                    nlohmann::json::parse(object->value("value", std::string("{}")), nullptr, false);
                begun_in_frame = answer.is_object() && answer.value("navigating", false);
            }
        } catch (const protocol::ProtocolError& e) {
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

void wait_for_loads(protocol::PageSession& page, const protocol::Deadline& deadline) {
    std::unique_lock lock(page.connection().mutex());
    page.wait(
        lock, [&] { return !page.frames().any_navigation_pending(); }, deadline);
}

namespace {

// What Chromium calls a navigation whose server answered with an error status and no page of its
// own: the server did answer, so it is a response (with its status), not a network failure.
constexpr const char* http_error_without_page = "net::ERR_HTTP_RESPONSE_CODE_FAILURE";

// The document's HTTP status comes with the Network domain's events, which are not worth their
// traffic for the rest of a run: they are on only while a page is being opened.
class DocumentResponses {
public:
    explicit DocumentResponses(protocol::PageSession& page) : page_(page) {}
    DocumentResponses(const DocumentResponses&) = delete;
    DocumentResponses& operator=(const DocumentResponses&) = delete;
    ~DocumentResponses() { page_.send("Network.disable", nlohmann::json::object()); }

private:
    protocol::PageSession& page_;
};

int status_of(const protocol::FrameTree& frames, const std::string& frame_id, const std::string& loader) {
    const auto* frame = frames.find(frame_id);
    return frame && !loader.empty() && frame->response_loader == loader ? frame->response_status : 0;
}

}  // namespace

int navigate(protocol::PageSession& page, const std::string& url, const protocol::Deadline& deadline) {
    std::string frame_id;
    std::uint64_t seq = 0;
    {
        std::lock_guard lock(page.connection().mutex());
        frame_id = page.frames().main_frame();
        seq = page.frames().navigation_seq();
    }
    const DocumentResponses responses(page);
    // In this order: the browser handles a session's commands one after the other.
    const auto results = page.call_all({{"Network.enable", nlohmann::json::object()},
                                        {"Page.navigate", {{"url", url}, {"frameId", frame_id}}}},
                                       deadline);
    const auto& result = results.back();
    const std::string error = result.value("errorText", std::string());
    const std::string loader = result.value("loaderId", std::string());
    std::unique_lock lock(page.connection().mutex());
    auto& frames = page.frames();
    // The server answered with an error status and no page: the browser shows its own page for
    // it, which is waited for as any document is.
    const bool answered = error == http_error_without_page && status_of(frames, frame_id, loader) != 0;
    if (!error.empty() && !answered) {
        frames.navigation_failed(frame_id);
        throw NavigationError("페이지를 열지 못했습니다: " + url + " (" + error + ")", error);
    }
    if (loader.empty()) {
        // Within the document: nothing to load. Its event may still be on its way.
        if (auto* frame = frames.find(frame_id)) frame->url = url;
        return 0;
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
        throw Error("페이지를 불러오기 전에 페이지 열기가 취소되었습니다: " + url, ErrorKind::navigation);
    return status_of(frames, frame_id, loader);
}

}  // namespace browser::query

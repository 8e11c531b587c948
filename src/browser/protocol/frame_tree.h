#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "browser/protocol/deadline.h"

namespace browser::protocol {

// What the page's events tell about one frame. Guarded by the connection's mutex.
struct FrameState {
    std::string id;
    std::string parent_id;
    std::string loader_id;  // the document now in the frame
    std::string url;
    std::string loaded_loader;  // the last document that reached DOMContentLoaded
    int world = 0;              // our isolated world's execution context, 0 when none
    // The HTTP status of the last document the frame received, and that document's loader; kept
    // only while the Network domain's events come (see navigate()).
    int response_status = 0;
    std::string response_loader;

    // A navigation in progress: from its start (requested, started navigating or loading)
    // until the new document's DOMContentLoaded, the end of loading, or the frame's end.
    bool navigating = false;
    bool loading_seen = false;  // the browser really started loading it
    Clock::time_point requested_at;
    std::string loader_at_start;
    std::uint64_t navigation_seq = 0;
};

// The frame tree of one page and its navigations, kept from the Page and Runtime events.
class FrameTree {
public:
    static constexpr const char* world_name = "scan_addressbook";

    // Seeds the tree from Page.getFrameTree; the frames present count as loaded.
    void seed(const nlohmann::json& frame_tree);
    void apply(const std::string& method, const nlohmann::json& params);

    const FrameState* find(const std::string& frame_id) const;
    FrameState* find(const std::string& frame_id);
    const std::string& main_frame() const { return main_frame_; }

    // A counter that grows with every navigation start: taken before an action, it tells
    // which frames the action set navigating.
    std::uint64_t navigation_seq() const { return seq_; }
    std::vector<std::string> frames_navigating_since(std::uint64_t seq) const;
    bool navigation_pending(const std::string& frame_id) const;
    // Whether any frame's navigation is pending.
    bool any_navigation_pending() const;

    // The frame's document said it began a navigation; counts as one unless the browser already
    // reported one since `seq`.
    void note_requested_navigation(const std::string& frame_id, std::uint64_t seq);
    // A beforeunload dialog was dismissed: the navigations it held are cancelled.
    void cancel_requested_navigations();
    // Page.navigate failed at once for this frame.
    void navigation_failed(const std::string& frame_id);
    void forget_world(int context_id);

    // The frame a frame locator's host query (by its key) led to when last found in full; the
    // in-page code proves it still does at every use. Forgotten with the frame.
    const std::string* hosted_frame(const std::string& host_key) const;
    void remember_hosted_frame(const std::string& host_key, const std::string& frame_id);
    void forget_hosted_frame(const std::string& host_key);

private:
    void add_frame(const nlohmann::json& frame, bool loaded);
    void start_navigation(const std::string& frame_id, bool loading);
    void end_navigation(const std::string& frame_id);
    void remove_frame(const std::string& frame_id);
    void remove_children(const std::string& frame_id);
    // Frames whose parent is gone go too, and what was remembered about them.
    void remove_orphans();

    std::map<std::string, FrameState> frames_;
    std::map<std::string, std::string> hosted_;  // host query key -> frame id
    std::string main_frame_;
    std::uint64_t seq_ = 0;
};

}  // namespace browser::protocol

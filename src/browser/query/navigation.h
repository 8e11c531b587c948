#pragma once

#include <cstdint>
#include <string>

#include "browser/protocol/page_session.h"

namespace browser::query {

// Makes an action return only once the navigations it started have reached the new
// document's DOMContentLoaded (or failed, or were cancelled). Taken before the input; a
// navigation counts as started by the action when the browser reports it after the input and
// before those navigations have loaded, or when the acted-on frame's own `navigate` event fired
// meanwhile (which does not depend on the order of the browser's events). A form submission or
// a script setting `location` during the event's handling counts. Unless the browser has
// reported the acted-on frame navigating already, a round trip through the renderer (letting
// the tasks the input queued run) comes before the wait; a timer that navigates later is not
// the action's doing.
class NavigationWatch {
public:
    explicit NavigationWatch(protocol::PageSession& page);
    void finish(const std::string& frame_id, const protocol::Deadline& deadline);

private:
    void follow(const std::string& frame_id, const protocol::Deadline& deadline);

    protocol::PageSession& page_;
    std::uint64_t seq_;
};

// Returns once no frame of the page is on its way to a new document.
void wait_for_loads(protocol::PageSession& page, const protocol::Deadline& deadline);

// Opens `url` in the main frame and waits for the new document's DOMContentLoaded; returns the
// document's HTTP status (0 when it came from no HTTP answer). A navigation that fails on the
// network (connection refused, unknown host) fails at once with NavigationError; a server's error
// status without a page of its own is a status, not such a failure.
int navigate(protocol::PageSession& page, const std::string& url, const protocol::Deadline& deadline);

}  // namespace browser::query

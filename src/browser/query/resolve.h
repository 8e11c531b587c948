#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "browser/protocol/attempt.h"
#include "browser/protocol/page_session.h"
#include "browser/query/query.h"

namespace browser::query {

struct InPageResult {
    nlohmann::json value;   // what the operation reported
    std::string object_id;  // the element, for operations that hand one back
    std::string frame_id;   // the frame it ran in
};

// The frame a query runs in, and what the in-page code must check there before it runs.
struct FrameTarget {
    std::string frame_id;
    // The host queries, this frame's own first, when the frame is the one they led to last time:
    // the operation then proves in the same evaluation that they still lead there.
    nlohmann::json hosts;
    std::string host_key;  // what the frame is remembered by; empty for the main frame
};

// The frame a query runs in: the main frame, or the content frame of its hosting element down
// the chain of hosts. A host is found afresh at every use: in full (the element, then its
// frame), or, for a frame it led to before, by the check in the page that runs with the
// operation. A frame whose navigation is still on its way to DOMContentLoaded is waited for, so
// no query reads a page being left or half parsed: a Retry while it navigates or a host is missing.
protocol::Attempt<FrameTarget> resolve_frame(protocol::PageSession& page, const Query* host,
                                             const protocol::Deadline& deadline);

// Runs the in-page operation `op` on the query's matches until it reports completion, going
// round while it reports "pending" (each round waits in the page for a slice of time) and
// while the page is between documents. A query that matched several elements where one was
// needed fails at once; a time-out's text ends with why the page was not done at its last look
// (wait_reason.h).
InPageResult run_query(protocol::PageSession& page, const Query& query, nlohmann::json op,
                       const protocol::Deadline& deadline);

// Between two tries: fails when the page has gone or the deadline has passed, else pauses briefly.
void pause_to_retry(protocol::PageSession& page, const protocol::Deadline& deadline);

// Runs `attempt` (returning an Attempt<T>) until it is done, pausing briefly after each Retry.
template <class Try>
auto retry_until(protocol::PageSession& page, const protocol::Deadline& deadline, Try attempt) {
    for (;;) {
        auto result = attempt();
        if (result.done()) return std::move(*result);
        pause_to_retry(page, deadline);
    }
}

}  // namespace browser::query

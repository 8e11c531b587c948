#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "browser/protocol/deadline.h"

namespace browser::protocol {

// The opt-in protocol trace (configure with -DSCAN_ADDRESSBOOK_CDP_TRACE=ON): every message
// with the time since the first one, every command's round trip, and per locator call how many
// commands it sent and how long it took, on stderr. Typed text never reaches it: the params of
// Input.insertText are left out, and so are the page's console messages and exceptions, which
// may repeat what was typed.
#ifdef SCAN_ADDRESSBOOK_CDP_TRACE
inline constexpr bool tracing = true;
#else
inline constexpr bool tracing = false;
#endif

void trace_command(std::uint64_t id, const nlohmann::json& message);
// `sent` is the zero time for an answer nobody awaits.
void trace_reply(std::uint64_t id, const std::string& method, Clock::time_point sent,
                 const std::string& text);
void trace_event(const std::string& method, const std::string& text);

// One locator or page call in the trace: a line when it begins, one with its totals when it ends.
class TraceScope {
public:
    explicit TraceScope(const std::string& what) {
        if constexpr (tracing) begin(what);
    }
    ~TraceScope() {
        if constexpr (tracing) end();
    }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    void begin(const std::string& what);
    void end();
    bool outer_ = false;
};

}  // namespace browser::protocol

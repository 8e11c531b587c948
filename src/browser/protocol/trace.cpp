/*
 * Writes the opt-in protocol trace to stderr: each command sent, each reply with its round trip,
 * each event, and a begin line and a totals line per traced call. Every entry point returns at
 * once when tracing is compiled off. Each line is stamped with milliseconds since the trace's
 * first line. A thread-local record belongs to the outermost TraceScope open on the thread, and
 * trace_command adds to its count while any scope is open.
 */
#include "browser/protocol/trace.h"

#include <cstdio>
#include <mutex>

namespace browser::protocol {

namespace {

// Held across the three writes of one line so lines from several threads never interleave.
std::mutex out_mutex;

double ms_since_start(Clock::time_point at) {
    // Set on the first call, so the first line reads about 0 ms.
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double, std::milli>(at - start).count();
}

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The call being traced on this thread; calls made inside it count towards it.
struct Current {
    std::string what;
    Clock::time_point began;
    int commands = 0;
    // How many scopes are open on this thread; only the one opened at depth 0 prints.
    int depth = 0;
};
// Per thread, so a scope counts only the commands sent from its own thread.
thread_local Current current;

void line(const char* format, auto... args) {
    std::lock_guard lock(out_mutex);
    std::fprintf(stderr, "[cdp %10.3f] ", ms_since_start(Clock::now()));
    std::fprintf(stderr, format, args...);
    std::fputc('\n', stderr);
}

// Events whose text is the page's own: it may repeat what was typed.
bool page_text_event(const std::string& method) {
    return method == "Runtime.consoleAPICalled" || method == "Runtime.exceptionThrown" ||
           method == "Log.entryAdded";
}

}  // namespace

void trace_command(std::uint64_t id, const nlohmann::json& message) {
    if constexpr (!tracing) return;
    const std::string method = message.value("method", std::string());
    std::string params = "<left out>";
    // Its params hold the typed text, so they are never dumped.
    if (method != "Input.insertText") {
        // Compact one-line dump; the replace handler puts a replacement character in place of
        // invalid UTF-8 instead of throwing, and the line shows at most 300 characters.
        params = message.value("params", nlohmann::json::object())
                     .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (current.depth > 0) ++current.commands;
    line(">> #%llu %s %.300s", static_cast<unsigned long long>(id), method.c_str(), params.c_str());
}

void trace_reply(std::uint64_t id, const std::string& method, Clock::time_point sent,
                 const std::string& text) {
    if constexpr (!tracing) return;
    // A zero time marks a reply nobody awaits, so no method or round trip is known.
    if (sent == Clock::time_point{}) {
        line("<< #%llu (not awaited) %.300s", static_cast<unsigned long long>(id), text.c_str());
    } else {
        line("<< #%llu %s %.3f ms %.300s", static_cast<unsigned long long>(id), method.c_str(),
             ms_between(sent, Clock::now()), text.c_str());
    }
}

void trace_event(const std::string& method, const std::string& text) {
    if constexpr (!tracing) return;
    if (page_text_event(method)) {
        line("<< %s <left out>", method.c_str());
    } else {
        line("<< %.400s", text.c_str());
    }
}

void TraceScope::begin(const std::string& what) {
    // A call made inside another (a click's wait) belongs to the outer one.
    outer_ = current.depth++ == 0;
    if (!outer_) return;
    current.what = what;
    current.began = Clock::now();
    current.commands = 0;
    line("== %s", what.c_str());
}

void TraceScope::end() {
    // Inner scopes decrement too, so depth is back at 0 when the outer one ends.
    --current.depth;
    if (!outer_) return;
    line("== %s: %d commands, %.3f ms", current.what.c_str(), current.commands,
         ms_between(current.began, Clock::now()));
}

}  // namespace browser::protocol

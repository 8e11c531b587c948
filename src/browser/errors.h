#pragma once

#include <stdexcept>
#include <string>

namespace browser {

// What kind of failure an Error is, for callers that decide by it: a fallback that could try
// another way gives up at once when the browser or the page has gone.
enum class ErrorKind {
    timeout,     // a wait or an action ran out of time (always a TimeoutError)
    closed,      // the browser exited, was killed or closed, or the page was closed
    crashed,     // the page crashed
    strict,      // a query that had to find one element found several
    protocol,    // the browser refused a command
    stale,       // a command named a document, frame or node the page has replaced since: the layer
                 // tries again with fresh ones, so callers see it only where it cannot
    navigation,  // a navigation failed, was cancelled, or loaded no document
    other,       // anything else: a script error, an element of the wrong kind, …
};

// Every failure of the browser layer. When the browser exits or crashes, every pending and
// later call fails with "browser closed: …" (closed); when a page crashes, its calls fail with
// "the page crashed" (crashed).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what, ErrorKind kind = ErrorKind::other)
        : std::runtime_error(what), kind_(kind) {}
    ErrorKind kind() const { return kind_; }

private:
    ErrorKind kind_;
};

// A wait or an action ran out of time; the text says what was awaited.
class TimeoutError : public Error {
public:
    explicit TimeoutError(const std::string& what) : Error(what, ErrorKind::timeout) {}
};

// The browser or its page has gone (closed, killed, crashed). No other way of doing a step can
// work then: a caller that would try another way passes such a failure on at once.
inline bool is_gone(const Error& error) {
    return error.kind() == ErrorKind::closed || error.kind() == ErrorKind::crashed;
}

}  // namespace browser

#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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

// Every failure of the browser layer. Its text is Korean, for the administrator, with the
// technical words kept; callers decide by kind(), never by text. When the browser exits or
// crashes, every pending and later call fails with "브라우저가 닫혔습니다…" (closed); when a
// page crashes, its calls fail with "브라우저가 비정상 종료되었습니다…" (crashed).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what, ErrorKind kind = ErrorKind::other)
        : std::runtime_error(what), kind_(kind) {}
    ErrorKind kind() const { return kind_; }

private:
    ErrorKind kind_;
};

// A wait or an action ran out of time; the text says what was awaited:
// "시간 초과(20000 ms): 링크 '장치 관리' 표시 대기", and, when the page said why the element was
// not there or not acted on at its last look, ends with why: " — 보이지 않음", " — 다른 요소에
// 가려짐: div#overlay.modal", " — 비활성", " — 읽기 전용", " — 움직이는 중", " — 문서에서 사라짐".
class TimeoutError : public Error {
public:
    explicit TimeoutError(const std::string& what) : Error(what, ErrorKind::timeout) {}
};

// How a time-out's text ends when another element covered the one waited for; its tag, #id and
// .classes follow after ": ".
inline constexpr std::string_view covered_words = " — 다른 요소에 가려짐";

// A time-out's text with the covering element left out ("… — 다른 요소에 가려짐: div#toast-17.fade"
// reads "… — 다른 요소에 가려짐"), for telling one cause from another: a page's overlays carry
// counters and states in their ids and classes, and whichever covers the element, it is covered.
// Any other text comes back as it is.
inline std::string timeout_cause(std::string_view text) {
    std::string cause(text);
    const std::string covered = std::string(covered_words) + ": ";
    if (const auto at = cause.find(covered); at != std::string::npos)
        cause.erase(at + covered_words.size(), cause.find('\n', at) - (at + covered_words.size()));
    return cause;
}

// An action was made and began to open a page that had not reached DOMContentLoaded when the
// action's time-out ended: the page may still come (Page::wait_for_load_state), and the action is
// not one to make again.
class PageLoadTimeoutError : public TimeoutError {
public:
    explicit PageLoadTimeoutError(const std::string& what) : TimeoutError(what) {}
};

// Opening a page failed on the network (always ErrorKind::navigation): nothing answered, or the
// answer never made a page. `net_error` is the browser's own name for why
// ("net::ERR_CONNECTION_REFUSED"), so that a caller can say what it means for its own pages.
class NavigationError : public Error {
public:
    NavigationError(const std::string& what, std::string net_error)
        : Error(what, ErrorKind::navigation), net_error_(std::move(net_error)) {}
    const std::string& net_error() const { return net_error_; }

private:
    std::string net_error_;
};

// The browser cannot be driven: it could not be started, it exited before its first answer, or
// the organisation's policy keeps it from being driven. The text names the browser and, where
// the browser said why, the reason and what it wrote last; reason() is that reason alone, one
// line. Its kind is closed when the browser exited, protocol when it runs but refuses, other when
// it could not be started at all. A browser that neither answers nor says why fails with a
// TimeoutError instead.
class LaunchError : public Error {
public:
    LaunchError(const std::string& what, std::string reason, ErrorKind kind)
        : Error(what, kind), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// A fill that would have typed into a document of another host than the one it was told
// (FillOptions::only_host); nothing was typed. host() is where the document is ("127.0.0.2:8080").
class WrongHostError : public Error {
public:
    WrongHostError(const std::string& what, std::string host) : Error(what), host_(std::move(host)) {}
    const std::string& host() const { return host_; }

private:
    std::string host_;
};

// The browser or its page has gone (closed, killed, crashed). No other way of doing a step can
// work then: a caller that would try another way passes such a failure on at once.
inline bool is_gone(const Error& error) {
    return error.kind() == ErrorKind::closed || error.kind() == ErrorKind::crashed;
}

}  // namespace browser

#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace browser::protocol {

// The page is between states (a frame or its document is being replaced): try again shortly.
struct Retry {
    std::string why;
};

// What one try at a step came to: its value, or a Retry. Returned rather than thrown, so that
// only real failures travel as exceptions and every caller sees where a retry can come from.
template <class T>
class [[nodiscard]] Attempt {
public:
    // Anything a T is made from, so that `return InPageResult{…};` reads as it would without Attempt.
    template <class U = T, class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                    !std::is_same_v<std::remove_cvref_t<U>, Retry>>>
    Attempt(U&& value) : value_(std::forward<U>(value)) {}
    Attempt(Retry retry) : retry_(std::move(retry)) {}

    bool done() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    T* operator->() { return &*value_; }
    // Why it must be tried again; only when not done.
    const Retry& retry() const { return retry_; }

private:
    std::optional<T> value_;
    Retry retry_;
};

}  // namespace browser::protocol

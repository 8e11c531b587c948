#pragma once

#include <stdexcept>

namespace browser {

// Every failure of the browser layer. When the browser exits or crashes, every pending and
// later call fails with "browser closed: …"; when a page crashes, its calls fail with
// "the page crashed".
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A wait or an action ran out of time; the text says what was awaited.
class TimeoutError : public Error {
public:
    using Error::Error;
};

}  // namespace browser

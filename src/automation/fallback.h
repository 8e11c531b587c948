#pragma once

#include <exception>

#include "browser/errors.h"

namespace automation {

// Whether a step failed because the browser or its page has gone (closed, killed, crashed). No
// other way of doing the step can work then: fallbacks and optional steps pass such a failure on
// at once instead of trying further candidates.
inline bool browser_gone(const std::exception& failure) {
    const auto* error = dynamic_cast<const browser::Error*>(&failure);
    return error &&
           (error->kind() == browser::ErrorKind::closed || error->kind() == browser::ErrorKind::crashed);
}

}  // namespace automation

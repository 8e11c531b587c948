#pragma once

#include <utility>

#include "browser/errors.h"

namespace automation {

// Runs one way of doing a step: true when it worked, false when the browser failed it in a way
// that another way may avoid (a time-out, an element not there, an action refused). A gone
// browser is passed on at once, and so is anything that is not a browser failure: a fault of
// ours must not pass for "try the next way".
template <class Step>
bool try_step(Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const browser::Error& e) {
        if (browser::is_gone(e)) throw;
        return false;
    }
}

}  // namespace automation

#pragma once

#include <utility>

#include "automation/failure_class.h"

namespace automation {

// Runs one way of doing a step: true when it worked, false when the browser failed it in a way
// that another way may avoid (a time-out, an element not there, an action refused, a page that did
// not load). A gone browser is passed on at once, and so is every failure of ours: it must not
// pass for "try the next way" (failure_class.h). The navigation and the wizard try their
// fallbacks and optional steps with it.
template <class Step>
bool try_step(Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (...) {
        const FailureClass failure = current_failure_class();
        if (failure != FailureClass::another_way_may_work && failure != FailureClass::page_not_loaded) throw;
        return false;
    }
}

}  // namespace automation

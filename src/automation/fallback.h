#pragma once

#include <exception>
#include <utility>

#include "automation/failure_class.h"

namespace automation {

// Runs one way of doing a step and hands back the failure that kept it from working, null when it
// worked. Only a failure that another way may avoid comes back (a time-out, an element not there,
// an action refused, a page that did not load): a gone browser is passed on at once, and so is
// every failure of ours, which must not pass for "try the next way" (failure_class.h).
template <class Step>
std::exception_ptr step_failure(Step&& step) {
    try {
        std::forward<Step>(step)();
        return nullptr;
    } catch (...) {
        const FailureClass failure = current_failure_class();
        if (failure != FailureClass::another_way_may_work && failure != FailureClass::page_not_loaded) throw;
        return std::current_exception();
    }
}

// The same, as whether it worked: how the navigation and the wizard try their fallbacks and
// optional steps.
template <class Step>
bool try_step(Step&& step) {
    return !step_failure(std::forward<Step>(step));
}

}  // namespace automation

#pragma once

#include <utility>

#include "automation/diagnostic.h"
#include "automation/failure_class.h"
#include "browser/locator.h"

namespace automation {

// Throws the failure being handled again with "\n복합기 화면: {text}" added, the text the work
// frame shows then in the printer's own words ("주소록이 가득 찼습니다", "세션 시간이 초과되었습니다", a
// model's error page), with `secrets` hidden and others' addresses masked (visible_text). Rebuilt as
// the type it was (a time-out stays one, a browser failure keeps its kind); unchanged when the
// text cannot be read within timeouts::screen_read, or the failure is of a type this cannot rebuild.
[[noreturn]] void rethrow_with_printer_screen(const browser::FrameLocator& work_frame,
                                              const DiagnosticSecrets& secrets);

// Runs one step on the printer's pages after the login (opening the address book in
// ricoh_login_navigate, each entry and each refresh in entry_sending.cpp); a failure it raises
// carries the printer's screen, unless the browser has gone (nothing to read) or it is a fault of
// ours (failure_class.h).
template <class Step>
void with_printer_screen(const browser::FrameLocator& work_frame, const DiagnosticSecrets& secrets,
                         Step&& step) {
    try {
        std::forward<Step>(step)();
    } catch (...) {
        const FailureClass failure = current_failure_class();
        if (failure == FailureClass::browser_gone || failure == FailureClass::fault_of_ours) throw;
        rethrow_with_printer_screen(work_frame, secrets);
    }
}

}  // namespace automation

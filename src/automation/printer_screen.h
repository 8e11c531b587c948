#pragma once

#include <string>
#include <utility>

#include "browser/errors.h"
#include "browser/locator.h"

namespace automation {

// The line a failure on the printer's pages ends with: what the work frame showed then, in the
// printer's own words ("주소록이 가득 찼습니다", "세션 시간이 초과되었습니다", a model's error page).
inline constexpr const char* printer_screen_prefix = "복합기 화면: ";

// Throws the failure being handled again with "\n복합기 화면: {text}" added, as the same kind of
// failure (a time-out stays one, a browser failure keeps its kind), when the work frame's text
// can be read within a second; otherwise, and for a browser that has gone, unchanged.
[[noreturn]] void rethrow_with_printer_screen(const browser::FrameLocator& work_frame);

// Runs one step on the printer's pages after the login; a failure it raises carries the screen.
template <class Step>
void with_printer_screen(const browser::FrameLocator& work_frame, Step&& step) {
    try {
        std::forward<Step>(step)();
    } catch (const browser::Error& e) {
        if (browser::is_gone(e)) throw;
        rethrow_with_printer_screen(work_frame);
    } catch (const std::runtime_error&) {
        rethrow_with_printer_screen(work_frame);
    }
}

}  // namespace automation

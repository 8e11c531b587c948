/*
 * Sorts a caught failure into the classes failure_class.h defines by rethrowing it and catching it
 * by type, reading its class, text, time-out flag, book-full flag and kind label in one pass.
 * Every step above the browser asks here, so a failure's meaning is decided once, whatever the
 * caller.
 */
#include "automation/failure_class.h"

#include <stdexcept>

#include "automation/page_statement.h"
#include "browser/errors.h"

namespace automation {

namespace {

// The label diagnostics show and that cause_of puts first, so failures of different kinds never
// read as one cause; `other` falls through to the generic label after the switch.
const char* browser_kind_text(browser::ErrorKind kind) {
    switch (kind) {
        case browser::ErrorKind::timeout:
            return "시간 초과 (timeout)";
        case browser::ErrorKind::closed:
            return "브라우저 종료 (closed)";
        case browser::ErrorKind::crashed:
            return "페이지 비정상 종료 (crashed)";
        case browser::ErrorKind::strict:
            return "요소가 여러 개 (strict)";
        case browser::ErrorKind::protocol:
            return "브라우저가 명령 거부 (protocol)";
        case browser::ErrorKind::stale:
            return "페이지가 바뀜 (stale)";
        case browser::ErrorKind::navigation:
            return "연결 실패 (navigation)";
        case browser::ErrorKind::other:
            break;
    }
    return "브라우저 오류 (other)";
}

// A gone browser counts as gone whatever its kind; after that only navigation means the page did
// not load, and every other kind, a time-out included, leaves another way open.
FailureClass class_of(const browser::Error& e) {
    if (browser::is_gone(e)) return FailureClass::browser_gone;
    if (e.kind() == browser::ErrorKind::navigation) return FailureClass::page_not_loaded;
    return FailureClass::another_way_may_work;
}

}  // namespace

ClassifiedFailure classify_failure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const browser::Error& e) {
        // timed_out comes from the dynamic type being browser::TimeoutError, not from the kind.
        return {.failure_class = class_of(e),
                .timed_out = dynamic_cast<const browser::TimeoutError*>(&e) != nullptr,
                .text = e.what(),
                .kind_text = browser_kind_text(e.kind())};
    } catch (const PrinterStatement& e) {
        return {.failure_class = FailureClass::operation_failed,
                .text = e.what(),
                .kind_text = "복합기 거부 (printer)",
                .book_full = e.book_full()};
    } catch (const std::runtime_error& e) {
        return {.failure_class = FailureClass::operation_failed,
                .text = e.what(),
                .kind_text = "작업 실패 (operation)"};
    } catch (const std::exception& e) {
        // Catch clauses are tried in order, so this takes only std::exceptions that none above
        // matched, such as a logic error or no memory.
        return {.failure_class = FailureClass::fault_of_ours,
                .text = e.what(),
                .kind_text = "작업 실패 (operation)"};
    } catch (...) {
        return {.failure_class = FailureClass::fault_of_ours,
                .text = "알 수 없는 오류",
                .kind_text = "알 수 없는 오류"};
    }
}

// Called from inside a catch, as step_failure does, to decide whether to rethrow.
FailureClass current_failure_class() { return classify_failure(std::current_exception()).failure_class; }

}  // namespace automation

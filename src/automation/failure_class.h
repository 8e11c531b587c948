#pragma once

// What a failure means to the steps above the browser layer, decided here and nowhere else: each
// step asks for the failure's class, never its type or its text.
//
//                         try_step (fallback.h)   with_printer_screen    keep-going (entry_sending.cpp)
//   browser_gone          passes it on            passes it on as it is  ends the printer's turn
//   page_not_loaded       tries the next way      adds the screen        ends the printer's turn
//   another_way_may_work  tries the next way      adds the screen        goes past the entry
//   operation_failed      passes it on            adds the screen        goes past the entry
//   fault_of_ours         passes it on            passes it on as it is  ends the printer's turn
//
// (The screen is added to a failure rebuilt as the type it was; one it cannot rebuild goes on as it is.)

#include <exception>
#include <string>

namespace automation {

enum class FailureClass {
    // The browser exited, was killed or crashed, or its page did: nothing can be done in it any more.
    browser_gone,
    // A page did not load (a navigation failure): the printer is off the network or will not answer.
    // Another way of doing a step may still get there; logging in again cannot.
    page_not_loaded,
    // The browser failed the step and is still there: a time-out, an element not there or there
    // several times, a command refused.
    another_way_may_work,
    // A step of ours found the printer's pages other than it needs (a std::runtime_error that is no
    // browser failure): the login refused, a field that would not take its value, a value too long
    // for its field, no e-mail field; a page that said in the printer's words why it refused a step
    // (page_statement.h).
    operation_failed,
    // Anything else: a fault of the program (a logic error, no memory), or what is no std::exception.
    fault_of_ours,
};

// What one failure is, read once.
struct ClassifiedFailure {
    FailureClass failure_class = FailureClass::fault_of_ours;
    bool timed_out = false;  // a browser::TimeoutError
    std::string text{};      // its what(); "알 수 없는 오류" for what is no std::exception
    // Its kind as a diagnostic names it, and as keep-going tells one cause from another: "시간 초과
    // (timeout)", "연결 실패 (navigation)", …; "작업 실패 (operation)" for every other std::exception.
    const char* kind_text = "";
    // The printer said its address book is full: no entry can be stored on it any more.
    bool book_full = false;
};

ClassifiedFailure classify_failure(const std::exception_ptr& failure);

// The class of the failure being handled; only inside a catch.
FailureClass current_failure_class();

}  // namespace automation

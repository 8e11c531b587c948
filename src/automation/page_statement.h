#pragma once

#include <stdexcept>
#include <string>

#include "browser/locator.h"

namespace automation {

// A step the printer refused, in its own words: the page that came instead of the one expected
// said why ("주소록이 가득 찼습니다. …", "요청을 처리할 수 없습니다. …"). Its text is
// "복합기 메시지: {words}".
class PrinterStatement : public std::runtime_error {
public:
    explicit PrinterStatement(const std::string& words);
    const std::string& words() const { return words_; }
    // The printer said its address book is full: no further entry can be stored on it.
    bool book_full() const;

private:
    std::string words_;
};

// Waits until `expected` (what the next page shows) is visible, racing it against a page that
// states a failure in the printer's words: that page fails at once with PrinterStatement, rather
// than after `timeout_ms`. The time-out reads as expected.wait_for's would.
void expect_page(const browser::FrameLocator& work_frame, const browser::Locator& expected, int timeout_ms);

// What a printer's page says when it refuses a step, for a race of its own.
browser::Locator failure_statement(const browser::FrameLocator& work_frame);

// Whether `sign` shows now, once its frame has loaded: a look at where the page is before another
// way is tried. False too when the browser failed the look (fallback.h).
bool page_shows(const browser::Locator& sign);

}  // namespace automation

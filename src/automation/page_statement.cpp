#include "automation/page_statement.h"

#include <algorithm>
#include <array>

#include "automation/fallback.h"
#include "automation/page_text.h"
#include "automation/timeouts.h"
#include "common/outside_text.h"
#include "common/text.h"

namespace automation {

namespace {

// How the printers' pages say that they refused a step: "주소록이 가득 찼습니다", "등록할 수
// 없습니다", "요청을 처리할 수 없습니다", "오류", "로그인 시간이 초과되었습니다". Plain texts, not
// one pattern: a plain text is found without a look at every row of a long list.
constexpr std::array<const char*, 5> failure_words = {"가득 찼", "할 수 없", "실패", "오류", "초과되었"};
constexpr const char* book_full_words = "가득 찼";

// The sentences stated, not every element that mentions a word.
constexpr int sentences_read = 3;

// A shown element's text as a person reads it, at most `limit` code points.
constexpr const char* shown_text_js = R"JS((el, limit) => {
    const box = el.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return '';
    const chars = Array.from(String(el.innerText || '').replace(/\s+/g, ' ').trim());
    return chars.length > limit ? chars.slice(0, limit - 1).join('') + '…' : chars.join('');
})JS";

// What the page states, its sentences in document order, at most visible_text_limit code points.
std::string stated_words(const browser::Locator& stated) {
    std::string words;
    const int found = std::min(stated.count(), sentences_read);
    for (int i = 0; i < found; ++i) {
        std::string sentence;
        try_step([&] {
            const auto text = stated.nth(i).evaluate(shown_text_js, visible_text_limit,
                                                     {.timeout_ms = timeouts::screen_read});
            if (text.is_string()) sentence = common::outside_text(text.get<std::string>());
        });
        if (sentence.empty() || words.find(sentence) != std::string::npos) continue;
        if (!words.empty() && common::code_points(words) + common::code_points(sentence) > visible_text_limit)
            break;
        words += (words.empty() ? "" : " ") + sentence;
    }
    return words;
}

}  // namespace

PrinterStatement::PrinterStatement(const std::string& words)
    : std::runtime_error("복합기 메시지: " + words), words_(words) {}

bool PrinterStatement::book_full() const { return words_.find(book_full_words) != std::string::npos; }

browser::Locator failure_statement(const browser::FrameLocator& work_frame) {
    browser::Locator stated = work_frame.get_by_text(failure_words[0]);
    for (std::size_t i = 1; i < failure_words.size(); ++i)
        stated = stated.or_(work_frame.get_by_text(failure_words[i]));
    return stated;
}

void expect_page(const browser::FrameLocator& work_frame, const browser::Locator& expected, int timeout_ms) {
    // Most pages come as expected: they cost one look, not a search for a statement as well.
    if (page_shows(expected)) return;
    const browser::Locator stated = failure_statement(work_frame);
    expected.or_(stated).first().describe(expected.description()).wait_for({.timeout_ms = timeout_ms});
    if (expected.is_visible()) return;
    const std::string words = stated_words(stated);
    // Seen a moment ago and gone now: the page moved on; what it shows is awaited as before.
    if (words.empty()) {
        expected.wait_for({.timeout_ms = timeout_ms});
        return;
    }
    throw PrinterStatement(words);
}

bool page_shows(const browser::Locator& sign) {
    bool shows = false;
    try_step([&] { shows = sign.is_visible(); });
    return shows;
}

}  // namespace automation

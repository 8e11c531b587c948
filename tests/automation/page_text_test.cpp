// A page's text as a failure quotes it: what a person reads there, short, and never a field's value.
#include "automation/page_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "browser/driver.h"
#include "printer_sim/printer_sim.h"
#include "support/test_browser.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// One headless browser page for each test. The driver is declared before the page, so it already
// exists when the page's initializer launches the browser through it.
class PageText : public testing::Test {
protected:
    browser::Driver driver;
    browser::Page page = driver.launch({.executable = test_support::test_browser(), .headless = true})
                             .new_context()
                             .new_page();
};

// The login form is filled with an ID and a password. The quoted text must still read the form's
// labels as one single-spaced line, with neither typed value anywhere in it.
TEST_F(PageText, NeverHoldsWhatWasTypedIntoTheLoginForm) {
    printer_sim::Simulator printer;
    page.goto_url(printer.main_url());
    page.frame_locator("[title=\"머리글 영역\"]").get_by_role("link", "로그인").click();
    page.locator("input[name=\"userid_work\"]").fill("ops-admin-7731");
    page.locator("input[name=\"password_work\"]").fill("S3cr3t-Pw!비밀번호");
    const std::string text = automation::visible_text(page.locator("html"), {});
    EXPECT_THAT(text, HasSubstr("관리자 로그인 사용자 이름 암호"));
    EXPECT_THAT(text, Not(HasSubstr("S3cr3t")));
    EXPECT_THAT(text, Not(HasSubstr("ops-admin")));
}

TEST_F(PageText, IsOneLineOfAtMostTwoHundredCharacters) {
    std::string long_text;
    // Tabs and line breaks escaped: a URL's parser drops them as they stand.
    for (int i = 0; i < 30; ++i) long_text += "주소록이 가득%09%09찼습니다.%0A%0A ";
    // Thirty repetitions hold far more than 200 characters, so the result must be cut. Each run of
    // doubled tabs, line breaks and spaces must come out as one space.
    page.goto_url("data:text/html;charset=utf-8,<p>  " + long_text + "</p><script>1</script>");
    const std::string text = automation::visible_text(page.locator("html"), {});
    EXPECT_THAT(text, testing::StartsWith("주소록이 가득 찼습니다. 주소록이 가득 찼습니다. "));
    EXPECT_THAT(text, testing::EndsWith("…"));
    EXPECT_EQ(text.find("  "), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // 199 Korean characters, blanks and dots, and the ellipsis: 200 characters, counted as a person does.
    std::size_t characters = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). "가" is three
    // bytes and counts once, and so does the ellipsis.
    for (unsigned char byte : text) characters += (byte & 0xC0) != 0x80;
    EXPECT_EQ(characters, 200u);

    // Leading and trailing blanks are dropped, and a text under the limit gets no ellipsis.
    page.goto_url("data:text/html;charset=utf-8,<p>  짧은 글  </p>");
    EXPECT_EQ(automation::visible_text(page.locator("html"), {}), "짧은 글");
}

TEST_F(PageText, IsEmptyWhenTheFrameIsNotThereInTime) {
    page.goto_url("data:text/html;charset=utf-8,<p>프레임 없음</p>");
    const auto started = std::chrono::steady_clock::now();
    // No work frame ever appears. With 500 as its last argument the call must give an empty
    // string, not an error, and return within three seconds.
    EXPECT_EQ(automation::visible_text(page.frame_locator("frame[name=\"work\"]").locator("html"), {}, 500),
              "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

}  // namespace

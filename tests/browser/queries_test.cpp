// What each kind of query matches, and how it reads in messages.
#include <gmock/gmock.h>

#include "browser/errors.h"
#include "browser_fixture.h"

namespace browser_test {

namespace {

using ::testing::ElementsAreArray;
using Queries = BrowserTest;

// A role and an accessible name to look for, with the ids of the expected elements in document
// order.
struct RoleCase {
    const char* role;
    const char* name;
    std::vector<std::string> ids;
};

TEST_F(Queries, RolesAndAccessibleNames) {
    const RoleCase cases[] = {
        {"link", "장치 관리", {"image-link"}},    // an image's alt text names its link
        {"button", "다음으로 이동", {"next"}},    // an input button by its value
        {"checkbox", "이메일 수신처", {"mail"}},  // <label for>
        {"checkbox", "감싼 라벨", {"wrapped"}},   // a wrapping label
        {"link", "로그인", {"login-link"}},       // trailing blank; no button, no hidden link
        {"button", "로그인", {"login-button"}},  {"link", "설정 열기", {"labelled"}},  // aria-label
        {"link", "도움말", {"titled"}},                                                // title, nothing else
    };
    open("/roles.html");
    // Queries do not change the page, so one load serves every case.
    for (const auto& c : cases) {
        EXPECT_THAT(ids_of(page().get_by_role(c.role, c.name)), ElementsAreArray(c.ids))
            << c.role << " " << c.name;
    }
}

TEST_F(Queries, RoleNamesMatchAsCaseInsensitiveSubstringsAfterWhiteSpaceNormalisation) {
    open("/roles.html");
    // The name matches as a substring, so two links qualify.
    EXPECT_EQ(page().get_by_role("link", "주소록 보기").count(), 2);
    // Leading, trailing and inner white space, tabs included, are normalised before comparing, so
    // the count stays 2.
    EXPECT_EQ(page().get_by_role("link", " 주소록\t보기 ").count(), 2);
    // Even a fragment across the space matches both.
    EXPECT_EQ(page().get_by_role("link", "록 보").count(), 2);
    // Without a name, every checkbox of the role matches.
    EXPECT_EQ(page().get_by_role("checkbox").count(), 2);
}

// The whole message is checked: it names the locator and gives the count of 2. A time-out would
// mean the strict check waited instead of failing, so it fails the test in its own catch.
TEST_F(Queries, AnActionOnSeveralMatchesFailsWithTheCount) {
    open("/roles.html");
    try {
        page().get_by_role("link", "주소록").click({.timeout_ms = 5000});
        FAIL() << "clicked";
    } catch (const browser::TimeoutError& e) {
        FAIL() << e.what();
    } catch (const browser::Error& e) {
        EXPECT_STREQ(e.what(),
                     "strict mode 위반: 링크 '주소록'에 해당하는 요소가 2개입니다(하나여야 합니다)");
    }
    // first() makes the same query strict-safe.
    EXPECT_NO_THROW(page().get_by_role("link", "주소록").first().click({.timeout_ms = 5000}));
}

// `make` is a plain function pointer; each case's lambda captures nothing, so it converts to one.
struct TextCase {
    std::string description;
    browser::Locator (*make)(browser::Page&);
    std::vector<std::string> ids;
};

// Each case expects only the innermost elements holding the text, in document order; text in
// scripts, styles and the head matches nothing.
TEST_F(Queries, TextFindsTheInnermostElementsAndSkipsScriptsStylesAndHead) {
    const TextCase cases[] = {
        {"substring", [](browser::Page& p) { return p.get_by_text("완료됨"); }, {"status"}},
        {"regex anywhere",
         [](browser::Page& p) { return p.get_by_text(browser::Regex{"완료"}); },
         {"status", "done2"}},
        {"regex anchored",
         [](browser::Page& p) { return p.get_by_text(browser::Regex{"^처리"}); },
         {"done2"}},
        {"regex flags",
         [](browser::Page& p) {
             // The second Regex argument carries the flags; "i" lets lower case match the page's
             // upper case.
             return p.get_by_text(browser::Regex{"email address", "i"});
         },
         {"upper"}},
        {"case-insensitive", [](browser::Page& p) { return p.get_by_text("EMAIL address"); }, {"upper"}},
        {"split over children", [](browser::Page& p) { return p.get_by_text("이메일 주소"); }, {"split"}},
        {"input button value", [](browser::Page& p) { return p.get_by_text("다음으로"); }, {"btn"}},
        // Where the text is not the element's textContent: a script inside, an input button inside.
        {"script inside the element",
         [](browser::Page& p) { return p.get_by_text("주소록 보기"); },
         {"scripted"}},
        {"input button inside the element",
         [](browser::Page& p) { return p.get_by_text("보내려면 누르세요"); },
         {"labelled-button"}},
        {"title attribute", [](browser::Page& p) { return p.get_by_title("머리글"); }, {"titled"}},
    };
    open("/text.html");
    for (const auto& c : cases) {
        EXPECT_THAT(ids_of(c.make(page())), ElementsAreArray(c.ids)) << c.description;
    }
}

// The outer row holds the inner row, so both contain the text and both are kept.
TEST_F(Queries, HasTextKeepsEveryRowThatContainsTheText) {
    open("/tables.html");
    EXPECT_THAT(ids_of(page().locator("tr").filter_has_text("이메일 수신처")),
                ElementsAreArray({"outer-row", "inner-row"}));
    // first() is the outer row, yet its first checkbox is the inner box, because the inner row
    // with that box sits inside it.
    auto box = page()
                   .locator("tr")
                   .filter_has_text("이메일 수신처")
                   .first()
                   .locator("input[type='checkbox']")
                   .first();
    EXPECT_EQ(box.evaluate("(el) => el.id").get<std::string>(), "inner-box");
}

TEST_F(Queries, XPathRelativeToEachMatchInDocumentOrder) {
    open("/tables.html");
    const char* container = "xpath=ancestor::tr[1] | ancestor::td[1]";
    // The union of two ancestors comes back in document order: the row first, then the cell inside
    // it, whose id is empty.
    EXPECT_THAT(ids_of(page().get_by_text("이메일 주소").first().locator(container)),
                ElementsAreArray({"mail-row", ""}));
    // The first container is the row, and the field is searched for inside that row.
    auto field = page()
                     .get_by_text("이메일 주소")
                     .first()
                     .locator(container)
                     .first()
                     .locator("input[type='text'], input[type='email'], textarea")
                     .first();
    EXPECT_EQ(field.evaluate("(el) => el.id").get<std::string>(), "mail-input");
    // Outside any table nothing is found, rather than something far away.
    EXPECT_EQ(page().locator("#name-label").locator(container).count(), 0);
    // A span inside a table cell has both a cell and a row as ancestors, so both are found.
    EXPECT_EQ(page().locator("#name-cell span").locator(container).count(), 2);
}

// What the administrator reads when a call on one of them fails.
TEST_F(Queries, DescriptionsSayInKoreanWhatIsLookedFor) {
    // The frame is never loaded into; description() only renders the locator.
    open("/basic.html");
    auto work = page().frame_locator("frame[name=\"work\"]");
    EXPECT_EQ(work.get_by_role("link", "장치 관리").description(), "링크 '장치 관리'");
    EXPECT_EQ(page().get_by_role("button", "다음으로 이동").description(), "버튼 '다음으로 이동'");
    EXPECT_EQ(page().get_by_role("checkbox").description(), "체크박스");
    EXPECT_EQ(page().get_by_role("banner", "머리").description(), "역할 banner '머리'");
    EXPECT_EQ(page().get_by_text("주소록").description(), "텍스트 '주소록'");
    EXPECT_EQ(page().locator("tr").filter_has_text("이메일 수신처").first().description(),
              "요소 'tr' ('이메일 수신처' 포함) 중 첫 번째");
    // nth() counts from zero, so nth(2) reads as the third.
    EXPECT_EQ(page().get_by_text(browser::Regex{"완료", "i"}).nth(2).description(),
              "텍스트 /완료/i 중 3번째");
    EXPECT_EQ(page().get_by_title("머리글 영역").locator("xpath=..").description(),
              "title '머리글 영역' 안의 요소 'xpath=..'");
    // A race named as the one expected: its wait reads as the wait for that one.
    const auto race = work.get_by_role("link", "사용자 추가").or_(work.get_by_text("오류")).first();
    // describe() replaces the whole description, including the race's "first of" part.
    EXPECT_EQ(race.describe("링크 '사용자 추가'").description(), "링크 '사용자 추가'");
    // nth(1) on a described locator appends to the given description: the second.
    EXPECT_EQ(race.describe("링크 '사용자 추가'").nth(1).description(), "링크 '사용자 추가' 중 2번째");
    // Neither text exists, so the wait times out after 200 ms. Its message uses the description
    // given, not the two joined texts.
    try {
        page()
            .get_by_text("없는 글")
            .or_(page().get_by_text("또 없는 글"))
            .describe("텍스트 '없는 글'")
            .wait_for({.timeout_ms = 200});
        FAIL() << "found what is not there";
    } catch (const browser::TimeoutError& e) {
        EXPECT_EQ(std::string(e.what()), "시간 초과(200 ms): 텍스트 '없는 글' 표시 대기");
    }
}

TEST_F(Queries, AnInvalidSelectorFailsAtOnce) {
    open("/basic.html");
    // The malformed selector fails when counting, without waiting.
    EXPECT_THROW(page().locator("p[").count(), browser::Error);
    // An action on it must also fail at once with a browser::Error rather than spend its 20 s and
    // end as a time-out.
    try {
        page().locator("p[").click({.timeout_ms = 20000});
    } catch (const browser::TimeoutError&) {
        FAIL() << "waited for an invalid selector";
    } catch (const browser::Error&) {
    }
}

}  // namespace
}  // namespace browser_test

// The browser layer on pages built like the printer's: a frame set, image links, a mouse-over
// menu, table layouts, form posts that take a while. Queries and actions of the kinds the
// registration uses, one after another; the registration's own steps are tested against the
// simulated printer (tests/automation).
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "browser/errors.h"
#include "browser_fixture.h"

namespace browser_test {

namespace {

// What the two form handlers last received. They run on the server's threads and the test reads
// them on its own, so every access holds `mutex`. Nothing resets the values, so a value from an
// earlier post stays until a later post replaces it.
struct Posted {
    std::mutex mutex;
    std::string login, kind, name, mail;
} posted;

// Reads the whole page file under the test pages' printer folder; a file that cannot be opened
// gives an empty string.
std::string page_file(const std::string& name) {
    std::ifstream in(std::string(BROWSER_TEST_PAGES) + "/printer/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each post waits 300 ms before it answers, so a click that posts a form is followed by a wait for
// a slow reply.
void slow() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

// The printer's form posts, slow as a printer's, recording what they were sent.
void add_printer_posts(httplib::Server& http) {
    // Records the login as "id/password" and answers with the frame set whose `work` frame holds
    // the menu.
    http.Post("/printer/login", [](const httplib::Request& request, httplib::Response& response) {
        slow();
        {
            // The lock is scoped to the block, so it is released before the reply is built.
            std::lock_guard lock(posted.mutex);
            posted.login =
                request.get_param_value("userid_work") + "/" + request.get_param_value("password_work");
        }
        response.set_content(
            "<!doctype html><html><head><meta charset=\"utf-8\"></head><frameset rows=\"60,*\">"
            "<frame title=\"머리글 영역\" src=\"/printer/header_in.html\"><frame name=\"work\" "
            "src=\"/printer/menu.html\"></frameset></html>",
            "text/html");
    });
    // Records the three form fields under one lock and answers with the list page.
    http.Post("/printer/type", [](const httplib::Request& request, httplib::Response& response) {
        slow();
        std::lock_guard lock(posted.mutex);
        posted.kind = request.get_param_value("kind_mail");
        posted.name = request.get_param_value("entryNameIn");
        posted.mail = request.get_param_value("mail");
        response.set_content(page_file("list.html"), "text/html");
    });
}

using PrinterPages = BrowserTestWith<add_printer_posts>;

TEST_F(PrinterPages, TakeALoginTheMenuAndTheWizard) {
    int dialogs = 0;
    // Counts each dialog and dismisses it so the page is not left waiting; exactly one is expected
    // by the end.
    page().on_dialog([&](browser::Dialog& d) {
        ++dialogs;
        d.dismiss();
    });
    open("/printer/main.html");
    auto header = page().frame_locator("[title=\"머리글 영역\"]");
    header.get_by_role("link", "로그인").click({.force = true, .timeout_ms = 15000});
    page().locator("input[name=\"userid_work\"]").fill("admin");
    page().keyboard().press("Tab");
    page().locator("input[name=\"password_work\"]").fill("비밀");
    // This click posts the form to /printer/login. After the 300 ms delay its answer is the frame
    // set that the `work` frame locator looks in.
    page().get_by_role("button", "로그인").click({.force = true, .timeout_ms = 15000});

    auto work = page().frame_locator("frame[name=\"work\"]");
    work.get_by_role("link", "장치 관리")
        .wait_for({.state = browser::ElementState::visible, .timeout_ms = 20000});
    // The submenu link shows only while the pointer is over this link, so the hover comes before
    // the 3 s wait for it.
    work.get_by_role("link", "장치 관리").hover({.timeout_ms = 5000});
    work.get_by_role("link", "주소록")
        .wait_for({.state = browser::ElementState::visible, .timeout_ms = 3000});
    work.get_by_role("link", "주소록").click({.force = true, .timeout_ms = 15000});
    // The list's status, by its text and by a regular expression.
    work.get_by_text("완료됨").first().wait_for({.timeout_ms = 40000});
    work.get_by_text(browser::Regex{"완료"}).first().wait_for({.timeout_ms = 40000});

    work.get_by_role("link", "사용자 추가").click({.force = true, .timeout_ms = 25000});
    // No accessible name on the box: the row-based way.
    EXPECT_THROW(work.get_by_role("checkbox", "이메일 수신처").wait_for({.timeout_ms = 300}),
                 browser::TimeoutError);
    work.locator("tr")
        .filter_has_text("이메일 수신처")
        .first()
        .locator("input[type='checkbox']")
        .first()
        .check();
    work.locator("input[name=\"entryNameIn\"]").first().fill("홍길동");
    // From the label's text up to its nearest row or cell, then the first text-like field inside.
    auto mail = work.get_by_text("이메일 주소")
                    .first()
                    .locator("xpath=ancestor::tr[1] | ancestor::td[1]")
                    .first()
                    .locator("input[type='text'], input[type='email'], textarea")
                    .first();
    mail.wait_for({.state = browser::ElementState::visible, .timeout_ms = 8000});
    ASSERT_TRUE(mail.is_enabled());
    mail.fill("hong@example.com");
    EXPECT_EQ(mail.input_value(), "hong@example.com");
    // The field found must be the input named "mail", the parameter the /printer/type handler
    // reads.
    EXPECT_EQ(mail.evaluate("(el) => ({tag: el.tagName, name: el.name})"),
              (nlohmann::json{{"tag", "INPUT"}, {"name", "mail"}}));
    // This posts to /printer/type, whose answer is the list page; the list's single add link shows
    // that the answer arrived.
    work.get_by_role("button", "다음으로 이동").click({.force = true, .timeout_ms = 25000});
    EXPECT_EQ(work.get_by_role("link", "사용자 추가").count(), 1);

    // The handlers have replied by now, so the values read here are final.
    std::lock_guard lock(posted.mutex);
    EXPECT_EQ(posted.login, "admin/비밀");
    // "1" is what the checked recipient box sends as kind_mail.
    EXPECT_EQ(posted.kind, "1");
    EXPECT_EQ(posted.name, "홍길동");
    EXPECT_EQ(posted.mail, "hong@example.com");
    EXPECT_EQ(dialogs, 1);
}

}  // namespace
}  // namespace browser_test

// An action that starts a navigation returns once the new document is there.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "browser/errors.h"
#include "browser_fixture.h"

namespace browser_test {

namespace {

const char* result_page(const std::string& from) {
    static thread_local std::string text;
    text = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body><p id=\"result\">" + from +
           "</p></body></html>";
    return text.c_str();
}

// A page whose answer the test holds back until it lets it go.
struct HeldAnswer {
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    void release() {
        {
            std::lock_guard lock(mutex);
            go = true;
        }
        released.notify_all();
    }
};
HeldAnswer held_answer;

// A printer takes its time to answer a form post.
void add_slow_answers(httplib::Server& http) {
    http.Get("/held-page", [](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(held_answer.mutex);
        held_answer.released.wait(lock, [] { return held_answer.go; });
        response.set_content(result_page("held"), "text/html");
    });
    http.Post("/slow-submit", [](const httplib::Request& request, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        response.set_content(result_page("제출: " + request.get_param_value("entryNameIn")), "text/html");
    });
    http.Get("/slow-page", [](const httplib::Request& request, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        response.set_content(result_page(request.get_param_value("from")), "text/html");
    });
    // Another web server at the printer's address: its errors, with a page of their own and without.
    http.Get("/missing-with-page", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content(result_page("Not Found"), "text/html");
    });
    http.Get("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    http.Get("/broken", [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
    http.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/slow-page?from=moved");
    });
}

using Navigation = BrowserTestWith<add_slow_answers>;

struct Case {
    const char* name;
    void (*act)(browser::Page&);
    const char* path;    // where it leads
    const char* result;  // the new page's text
};

TEST_F(Navigation, AnActionReturnsOnlyOnceTheDocumentItStartedIsLoaded) {
    const Case cases[] = {
        {"form post", [](browser::Page& p) { p.get_by_role("button", "다음으로 이동").click(); },
         "/slow-submit", "제출: 홍길동"},
        {"link", [](browser::Page& p) { p.get_by_role("link", "목록").click(); }, "/slow-page?from=link",
         "link"},
        {"script setting location", [](browser::Page& p) { p.get_by_role("link", "스크립트").click(); },
         "/slow-page?from=script", "script"},
        {"Enter in a field",
         [](browser::Page& p) {
             p.locator("#name").click();
             p.keyboard().press("Enter");
         },
         "/slow-submit", "제출: 홍길동"},
    };
    for (const auto& c : cases) {
        open("/form.html");
        c.act(page());
        // The action itself waited: the page is at its new address before any query runs.
        EXPECT_EQ(page().url(), url(c.path)) << c.name;
        // Right away: neither the page being left nor a page not there yet.
        EXPECT_EQ(page().locator("#old").count(), 0) << c.name;
        EXPECT_EQ(page().locator("#result").count(), 1) << c.name;
        EXPECT_EQ(page().locator("#result").evaluate("(el) => el.textContent").get<std::string>(), c.result)
            << c.name;
    }
}

// A click that was made and whose page outlasts the click's time-out says so by its type, and
// the page can still be waited for: a slow page is not a failed click.
TEST_F(Navigation, AClickWhosePageComesLateSaysSoAndThePageCanBeAwaited) {
    // However the test ends, the server's worker is let go.
    struct Release {
        ~Release() { held_answer.release(); }
    } release_at_end;
    open("/form.html");
    page().locator("body").evaluate(
        "(body) => body.insertAdjacentHTML('beforeend', '<a id=\"held\" href=\"/held-page\">늦은 "
        "페이지</a>')");
    try {
        page().locator("#held").click({.force = true, .timeout_ms = 1500});
        FAIL() << "the held page came";
    } catch (const browser::PageLoadTimeoutError& e) {
        EXPECT_EQ(std::string(e.what()), "시간 초과(1500 ms): 요소 '#held' 클릭 후 페이지 이동");
    }
    held_answer.release();
    page().wait_for_load_state({.timeout_ms = 0});
    EXPECT_EQ(page().locator("#result").evaluate("(el) => el.textContent").get<std::string>(), "held");
    EXPECT_EQ(page().locator("#held").count(), 0);
}

TEST_F(Navigation, AFormPostInAFrameIsWaitedForToo) {
    open("/form_frames.html");
    auto work = page().frame_locator("frame[name=\"work\"]");
    work.get_by_role("button", "다음으로 이동").click();
    EXPECT_EQ(work.locator("#result").count(), 1);
    EXPECT_EQ(work.locator("#old").count(), 0);
}

// The key goes to the focused field, here in a frame: the press waits for that frame's new document.
TEST_F(Navigation, EnterInAFieldOfAFrameReturnsWithTheFramesNewDocument) {
    open("/form_frames.html");
    auto work = page().frame_locator("frame[name=\"work\"]");
    work.locator("#name").click();
    page().keyboard().press("Enter");
    // The press itself waited: read from the top, which waits for no frame, the frame holds the new page.
    EXPECT_EQ(page()
                  .locator("frame[name=\"work\"]")
                  .evaluate("(el) => el.contentDocument.getElementById('result')?.textContent ?? 'none'")
                  .get<std::string>(),
              "제출: 홍길동");
    EXPECT_EQ(work.locator("#old").count(), 0);
    EXPECT_EQ(work.locator("#result").count(), 1);
    EXPECT_EQ(work.locator("#result").evaluate("(el) => el.textContent").get<std::string>(), "제출: 홍길동");
}

TEST_F(Navigation, ActionsThatLoadNoDocumentReturnPromptly) {
    open("/form.html");
    const auto start = std::chrono::steady_clock::now();
    page().get_by_role("link", "빈 응답").click({.timeout_ms = 20000});
    page().get_by_role("link", "빈 동작").click({.timeout_ms = 20000});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(page().locator("#old").count(), 1);
}

TEST_F(Navigation, GotoThatLoadsNoDocumentFailsAndAFragmentReturnsAtOnce) {
    open("/form.html");
    EXPECT_THROW(page().goto_url(url("/no-content"), {.timeout_ms = 20000}), browser::Error);
    try {
        page().goto_url(url("/no-content"), {.timeout_ms = 20000});
    } catch (const browser::TimeoutError& e) {
        FAIL() << e.what();
    } catch (const browser::Error&) {
    }
    EXPECT_EQ(page().locator("#old").count(), 1);
    page().goto_url(url("/form.html#part"), {.timeout_ms = 20000});
    EXPECT_EQ(page().url(), url("/form.html#part"));
    EXPECT_EQ(page().locator("#old").count(), 1);
}

// A server's answer is a response whatever its status, with the page it came with, or the
// browser's own for it: the caller decides what an error page means.
TEST_F(Navigation, GotoTellsTheDocumentsHttpStatus) {
    struct Answer {
        const char* path;
        int status;
        const char* text;  // the new document's #result; "" for the browser's own page
    };
    const Answer answers[] = {
        {"/moved", 200, "moved"}, {"/missing-with-page", 404, "Not Found"}, {"/missing", 404, ""},
        {"/broken", 500, ""},     {"/slow-page?from=goto", 200, "goto"},
    };
    for (const Answer& a : answers) {
        open("/form.html");
        EXPECT_EQ(page().goto_url(url(a.path), {.timeout_ms = 20000}).status, a.status) << a.path;
        // The new document is there at once: not the page left, whether the server sent one or not.
        EXPECT_EQ(page().locator("#old").count(), 0) << a.path;
        const auto result = page().locator("#result");
        EXPECT_EQ(result.count(), a.text[0] ? 1 : 0) << a.path;
        if (a.text[0]) {
            EXPECT_EQ(result.evaluate("(el) => el.textContent").get<std::string>(), a.text) << a.path;
        }
    }
    EXPECT_EQ(page().goto_url("about:blank").status, 0);
}

TEST_F(Navigation, GotoWaitsForASlowDocument) {
    page().goto_url(url("/slow-page?from=goto"));
    EXPECT_EQ(page().locator("#result").count(), 1);
}

}  // namespace
}  // namespace browser_test

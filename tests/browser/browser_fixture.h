#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/driver.h"
#include "support/test_browser.h"
#include "test_server.h"

namespace browser_test {

// The tests' browser, headless.
inline browser::LaunchOptions chromium() {
    return {.executable = test_support::test_browser(), .headless = true};
}

// What a suite's server answers beyond the pages (slow answers, form posts).
using Handlers = void (*)(httplib::Server& http);

// One browser and one page server for a whole test suite (launching is the slow part); a
// fresh isolated context and page for every case. A suite whose server needs answers of its own
// uses BrowserTestWith below.
class BrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { set_up_suite(nullptr); }
    static void TearDownTestSuite() {
        browser_.reset();
        driver_.reset();
        server_.reset();
    }
    static void set_up_suite(Handlers add_handlers) {
        server_ = std::make_unique<TestServer>();
        if (add_handlers) add_handlers(server_->http());
        server_->start();
        driver_ = std::make_unique<browser::Driver>();
        browser_.emplace(driver_->launch(chromium()));
    }

    void SetUp() override {
        context_.emplace(browser_->new_context());
        page_.emplace(context_->new_page());
    }
    void TearDown() override {
        if (browser_->is_connected()) context_->close();
    }

    browser::Page& page() { return *page_; }
    // A data-* attribute the test pages set when something happened to the element.
    static std::string data_of(const browser::Locator& locator, const std::string& key) {
        return locator.evaluate("(el, key) => el.dataset[key] || ''", key).get<std::string>();
    }
    // The ids of what a locator matches, in order.
    static std::vector<std::string> ids_of(const browser::Locator& locator) {
        std::vector<std::string> ids;
        const int n = locator.count();
        for (int i = 0; i < n; ++i)
            ids.push_back(locator.nth(i).evaluate("(el) => el.id").get<std::string>());
        return ids;
    }
    void open(const std::string& path) { page().goto_url(server_->url(path)); }
    static std::string url(const std::string& path) { return server_->url(path); }

    static inline std::unique_ptr<TestServer> server_;
    static inline std::unique_ptr<browser::Driver> driver_;
    static inline std::optional<browser::Browser> browser_;
    std::optional<browser::BrowserContext> context_;
    std::optional<browser::Page> page_;
};

// A suite whose server also answers what `add_handlers` registers before it starts:
//   void slow_pages(httplib::Server& http) { http.Get("/slow", …); }
//   using Navigation = BrowserTestWith<slow_pages>;
template <Handlers add_handlers>
class BrowserTestWith : public BrowserTest {
protected:
    static void SetUpTestSuite() { set_up_suite(add_handlers); }
};

}  // namespace browser_test

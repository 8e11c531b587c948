#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/driver.h"
#include "test_server.h"

namespace browser_test {

inline browser::LaunchOptions chromium() { return {.executable = "/usr/bin/chromium", .headless = true}; }

// One browser and one page server for a whole test suite (launching is the slow part); a
// fresh isolated context and page for every case.
class BrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<TestServer>();
        add_handlers(server_->http());
        server_->start();
        driver_ = std::make_unique<browser::Driver>();
        browser_.emplace(driver_->launch(chromium()));
    }
    static void TearDownTestSuite() {
        browser_.reset();
        driver_.reset();
        server_.reset();
    }
    // Suites that need special answers (slow ones, form posts) register them here.
    static void add_handlers(httplib::Server& http);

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

}  // namespace browser_test

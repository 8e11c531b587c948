// The browser layer's own connection and launch, against fake_browser over the real DevTools
// pipes: the same code that speaks to Edge or Chrome, on every system the cross build covers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "browser/driver.h"
#include "browser/errors.h"
#include "browser/profiles.h"
#include "browser/protocol/browser_process.h"
#include "browser/protocol/connection.h"
#include "platform/child_process.h"
#include "platform/temp_dir.h"
#include "support/environment.h"
#include "support/processes.h"
#include "support/programs.h"
#include "support/unremovable.h"

#ifdef __linux__
#include <unistd.h>
#endif

namespace {

using browser::protocol::Connection;
using browser::protocol::Deadline;
using nlohmann::json;

std::filesystem::path fake_browser() { return test_support::helper_program("fake_browser"); }

// Far beyond the few milliseconds the fake needs, so a call that fails only at its time-out
// shows as a TimeoutError rather than passing for one that failed at once.
Deadline patient(const std::string& what) { return Deadline::in(60000, what); }

class BrowserConnection : public testing::Test {
protected:
    platform::DevToolsProcess fake =
        platform::start_with_devtools_pipes(fake_browser(), {"--remote-debugging-pipe"});
    Connection connection{std::move(fake.to_child), std::move(fake.from_child)};
};

TEST_F(BrowserConnection, EachCommandGetsItsOwnAnswer) {
    // Both in flight at once, collected in the other order.
    auto name = connection.start("Echo", {{"text", "홍길동"}});
    auto email = connection.start("Echo", {{"text", "scan@example.com"}}, "page-1");
    EXPECT_EQ(connection.await(email, patient("the e-mail"))["echo"], (json{{"text", "scan@example.com"}}));
    EXPECT_EQ(connection.await(name, patient("the name"))["echo"], (json{{"text", "홍길동"}}));
}

TEST_F(BrowserConnection, AnEventReachesTheHandlerOfItsSessionAndWakesAWaiter) {
    using Received = std::vector<std::pair<std::string, json>>;
    Received browser_events, page_events;  // guarded by connection.mutex(), as the layer's own state is
    const auto keep = [&](Received& into) {
        return [&](const std::string& method, const json& params) {
            std::lock_guard lock(connection.mutex());
            into.emplace_back(method, params);
        };
    };
    connection.on_events("", keep(browser_events));
    connection.on_events("page-1", keep(page_events));

    const json params{{"frame", {{"id", "F1"}, {"url", "http://127.0.0.1/주소록.html"}}}};
    connection.send("Test.emit",
                    {{"method", "Page.frameNavigated"}, {"params", params}, {"sessionId", "page-1"}});
    std::unique_lock lock(connection.mutex());
    connection.wait(
        lock, [&] { return !page_events.empty(); }, patient("the event"));
    EXPECT_EQ(page_events, (Received{{"Page.frameNavigated", params}}));
    EXPECT_TRUE(browser_events.empty());
}

TEST_F(BrowserConnection, TheBrowserExitingFailsThePendingCallAtOnceAndEveryLaterOne) {
    auto pending = connection.start("Test.exit", json::object());
    try {
        connection.await(pending, patient("Test.exit"));
        ADD_FAILURE() << "answered, though the browser exited";
    } catch (const browser::TimeoutError& e) {
        ADD_FAILURE() << "failed only at its time-out: " << e.what();
    } catch (const browser::Error& e) {
        EXPECT_EQ(e.kind(), browser::ErrorKind::closed) << e.what();
        EXPECT_NE(std::string(e.what()).find("브라우저가 닫혔습니다"), std::string::npos) << e.what();
    }
    EXPECT_THROW(connection.call("Echo", json::object(), {}, patient("a later call")), browser::Error);
    EXPECT_EQ(fake.process.wait(), 0);
}

// An answer of a shape no browser should send fails the command it answers, and nothing else.
TEST_F(BrowserConnection, AnOddErrorAnswerFailsItsCommandNotTheConnection) {
    try {
        connection.call("Test.oddError", json::object(), {}, patient("Test.oddError"));
        ADD_FAILURE() << "answered";
    } catch (const browser::Error& e) {
        EXPECT_EQ(e.kind(), browser::ErrorKind::protocol) << e.what();
    }
    EXPECT_EQ(connection.call("Echo", {{"text", "홍길동"}}, {}, patient("Echo"))["echo"],
              (json{{"text", "홍길동"}}));
}

// A message is read as it arrives, once, and only so far: beyond the limit the connection ends
// as a protocol failure that says so, however much the other side would still send.
TEST_F(BrowserConnection, AMessageBeyondTheLimitEndsTheConnectionSayingWhy) {
    EXPECT_EQ(connection.call("Test.flood", {{"megabytes", 16}}, {}, patient("16 MB"))["echo"]["megabytes"],
              16);
    for (const char* call : {"Test.flood", "Echo"}) {
        try {
            connection.call(call, {{"megabytes", 40}}, {}, patient(call));
            ADD_FAILURE() << call << ": answered";
        } catch (const browser::TimeoutError& e) {
            ADD_FAILURE() << call << ": failed only at its time-out";
        } catch (const browser::Error& e) {
            EXPECT_EQ(e.kind(), browser::ErrorKind::protocol) << e.what();
            EXPECT_NE(std::string(e.what()).find("너무 큽니다(32 MB 초과)"), std::string::npos) << e.what();
        }
    }
}

// The whole launch the program uses: profile, switches, first command, and the quit at the end.
TEST(BrowserLaunch, StartsWithAPrivateProfileInTempAndRemovesItAfterTheQuit) {
    // A Korean user's temporary folder.
    platform::TempDir base("browser-launch-");
    const auto temp = base.path() / u8"임시 폴더";
    std::filesystem::create_directory(temp);
    const test_support::ScopedTempFolder switched(temp);

    auto browser =
        browser::protocol::BrowserProcess::launch({.executable = fake_browser(), .headless = true});
    const auto argv = browser->call("Test.argv")["argv"].get<std::vector<std::string>>();
    const auto has = [&](const std::string& arg) {
        return std::find(argv.begin(), argv.end(), arg) != argv.end();
    };
    EXPECT_TRUE(has("--remote-debugging-pipe"));
    EXPECT_TRUE(has("--headless"));
    // No window of its own, nor a start page: the context opens the only one.
    EXPECT_TRUE(has("--no-startup-window"));
    EXPECT_FALSE(has("about:blank"));
    // The printer directly, never through a system proxy.
    EXPECT_TRUE(has("--no-proxy-server"));
#ifdef _WIN32
    // Started "as administrator", it stays the process we hold the pipes of.
    EXPECT_TRUE(has("--do-not-de-elevate"));
#endif
#ifdef __linux__
    const bool as_root = geteuid() == 0;
#else
    const bool as_root = false;  // only Linux gets --no-sandbox, whoever runs the program
#endif
    EXPECT_EQ(has("--no-sandbox"), as_root);

    const std::string prefix = "--user-data-dir=";
    const auto profile_arg =
        std::find_if(argv.begin(), argv.end(), [&](const auto& a) { return a.starts_with(prefix); });
    ASSERT_NE(profile_arg, argv.end());
    const auto profile = test_support::path_from_utf8(profile_arg->substr(prefix.size()));
    EXPECT_EQ(profile.parent_path(), temp);
    EXPECT_TRUE(std::filesystem::is_directory(profile));

    browser->close();
    EXPECT_FALSE(browser->connected());
    EXPECT_FALSE(std::filesystem::exists(profile));
}

#ifdef _WIN32
// A browser's helper processes may outlive the browser that quit cleanly, still holding files in
// its profile: they end with it, before the profile goes, so the profile goes without a warning.
TEST(BrowserLaunch, HelpersLeftByABrowserThatQuitAreEndedBeforeItsProfileIsRemoved) {
    auto browser =
        browser::protocol::BrowserProcess::launch({.executable = fake_browser(), .headless = true});
    const auto argv = browser->call("Test.argv")["argv"].get<std::vector<std::string>>();
    const long helper = browser->call("Test.startHelper")["pid"].get<long>();
    ASSERT_GT(helper, 0);
    const std::string prefix = "--user-data-dir=";
    const auto profile_arg =
        std::find_if(argv.begin(), argv.end(), [&](const auto& a) { return a.starts_with(prefix); });
    ASSERT_NE(profile_arg, argv.end());
    const auto profile = test_support::path_from_utf8(profile_arg->substr(prefix.size()));
    ASSERT_TRUE(std::filesystem::exists(profile / L"helper-file"));

    browser->close();

    EXPECT_FALSE(test_support::process_is_running(helper));
    EXPECT_FALSE(browser->unremoved_profile());
    EXPECT_FALSE(std::filesystem::exists(profile));
}
#endif

// A profile that could not be removed holds the session's cookies: it must reach the caller.
TEST(BrowserLaunch, AProfileThatCannotBeRemovedIsReportedOnceByTheDriver) {
    const test_support::PrivateTempFolder temp;
    browser::Driver driver;
    browser::Browser browser = driver.launch({.executable = fake_browser(), .headless = true});
    const auto entries =
        std::vector<std::filesystem::path>(std::filesystem::directory_iterator(temp.path()), {});
    ASSERT_EQ(entries.size(), 1u);
    const std::filesystem::path profile = entries.front();
    // Marked live: a sweep, here or in another instance of the program, leaves it alone.
    EXPECT_TRUE(browser::remove_abandoned_profiles().empty());
    EXPECT_TRUE(std::filesystem::is_directory(profile));

    test_support::Unremovable stuck(profile);
    if (!stuck.works()) GTEST_SKIP() << "nothing here can stop a removal";
    browser.close();
    EXPECT_FALSE(browser.is_connected());
    EXPECT_EQ(driver.stop(), std::vector<std::filesystem::path>{profile});
    EXPECT_TRUE(driver.stop().empty()) << "reported once";
    EXPECT_TRUE(std::filesystem::is_directory(profile));
}

#ifndef _WIN32
// Its profile's lock is this process's alone: the browser starts with its five descriptors.
TEST(BrowserLaunch, TheBrowserGetsNoDescriptorBesidesItsFive) {
    auto browser =
        browser::protocol::BrowserProcess::launch({.executable = fake_browser(), .headless = true});
    EXPECT_EQ(browser->call("Test.fds")["fds"], (json{0, 1, 2, 3, 4}));
}
#endif

// A browser that cannot start often says why only on its standard error.
TEST(BrowserLaunch, ABrowserThatExitsBeforeItsFirstAnswerFailsWithWhatItWroteLast) {
    const test_support::ScopedEnv lines("FAKE_BROWSER_STDERR_LINES", "50");
    const test_support::ScopedEnv exit_status("FAKE_BROWSER_EXIT", "21");
    try {
        browser::protocol::BrowserProcess::launch({.executable = fake_browser(), .headless = true});
        FAIL() << "launched";
    } catch (const browser::TimeoutError& e) {
        FAIL() << "only at its time-out: " << e.what();
    } catch (const browser::Error& e) {
        const std::string text = e.what();
        EXPECT_EQ(e.kind(), browser::ErrorKind::closed);
        EXPECT_TRUE(text.starts_with("브라우저를 시작하지 못했습니다: ")) << text;
        // The last twenty lines, and no earlier one.
        EXPECT_TRUE(text.ends_with("(종료 코드 21).\n브라우저가 마지막으로 남긴 출력:\n" +
                                   test_support::fake_browser_complaint(31, 50)))
            << text;
    }
}

// However much it writes there, it never blocks on a full pipe.
TEST(BrowserLaunch, AChattyBrowserStartsAndAnswers) {
    const test_support::ScopedEnv lines("FAKE_BROWSER_STDERR_LINES", "50000");
    auto browser =
        browser::protocol::BrowserProcess::launch({.executable = fake_browser(), .headless = true});
    EXPECT_FALSE(browser->call("Test.argv")["argv"].empty());
    browser->close();
}

}  // namespace

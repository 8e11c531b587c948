// A browser that cannot be driven: what the launch says, how soon, and that nothing of it stays.
// fake_browser plays the browser that exits, says it is blocked, never answers or refuses a page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "browser/driver.h"
#include "browser/errors.h"
#include "browser/launch_failure.h"
#include "common/text.h"
#include "support/environment.h"
#include "support/named_case.h"
#include "support/processes.h"
#include "support/programs.h"

namespace {

using browser::ErrorKind;
using testing::HasSubstr;
using testing::StartsWith;

constexpr const char* policy_line = "DevTools remote debugging is disallowed by the system admin.";
constexpr const char* old_browser_line = "Remote debugging pipe file descriptors are not open.";

std::filesystem::path fake_browser() { return test_support::helper_program("fake_browser"); }

// The fake's environment for one case.
using Environment = std::vector<std::pair<std::string, std::string>>;

struct LaunchCase : test_support::NamedCase {
    Environment environment;
    ErrorKind kind;      // protocol when its words say why, exited or not; closed when it only exited
    std::string reason;  // LaunchError::reason(); empty for a time-out
    std::string wrote;   // the fake's words the failure carries
};

class LaunchFailures : public testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchFailures, SayWhyInKoreanSoonAndLeaveNothingBehind) {
    const LaunchCase& c = GetParam();
    const test_support::PrivateTempFolder temp;  // where the profile would stay
    std::vector<std::unique_ptr<test_support::ScopedEnv>> environment;
    for (const auto& [name, value] : c.environment)
        environment.push_back(std::make_unique<test_support::ScopedEnv>(name, value));

    const auto started = std::chrono::steady_clock::now();
    browser::Driver driver;
    try {
        driver.launch({.executable = fake_browser(), .headless = true});
        FAIL() << "launched";
    } catch (const browser::Error& e) {
        const std::string text = e.what();
        EXPECT_EQ(e.kind(), c.kind) << text;
        EXPECT_THAT(
            text,
            StartsWith("브라우저를 시작하지 못했습니다: " + common::path_to_utf8(fake_browser()) + "\n"));
        EXPECT_THAT(text, HasSubstr(c.wrote));
        const auto* launch = dynamic_cast<const browser::LaunchError*>(&e);
        if (c.reason.empty()) {
            EXPECT_EQ(launch, nullptr) << text;
            EXPECT_THAT(text, HasSubstr("\n시간 초과(15000 ms): 브라우저 첫 응답 대기\n"));
        } else {
            ASSERT_NE(launch, nullptr) << text;
            EXPECT_EQ(launch->reason(), c.reason);
            EXPECT_THAT(text, HasSubstr("\n" + c.reason + "\n"));
        }
    }
    // Within 20 s of the launch even when it never answers; at once when it said why.
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::seconds(c.reason.empty() ? 20 : 5));
    EXPECT_TRUE(test_support::running_children().empty());
    EXPECT_TRUE(driver.stop().empty());
    EXPECT_TRUE(temp.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, LaunchFailures,
    testing::Values(
        LaunchCase{{"blocked_by_policy_and_exits"},
                   {{"FAKE_BROWSER_STDERR_TEXT", policy_line}, {"FAKE_BROWSER_EXIT", "0"}},
                   ErrorKind::protocol,
                   browser::launch_reasons::remote_debugging_policy,
                   policy_line},
        // What Chromium does: it says so once and runs on, taking no command.
        LaunchCase{{"blocked_by_policy_and_lives_on"},
                   {{"FAKE_BROWSER_STDERR_TEXT", policy_line}, {"FAKE_BROWSER_SILENT", "1"}},
                   ErrorKind::protocol,
                   browser::launch_reasons::remote_debugging_policy,
                   policy_line},
        LaunchCase{{"too_old_for_the_pipes"},
                   {{"FAKE_BROWSER_STDERR_TEXT", old_browser_line}, {"FAKE_BROWSER_EXIT", "1"}},
                   ErrorKind::protocol,
                   browser::launch_reasons::too_old,
                   old_browser_line},
        LaunchCase{{"exits_at_once"},
                   {{"FAKE_BROWSER_STDERR_LINES", "3"}, {"FAKE_BROWSER_EXIT", "0"}},
                   ErrorKind::closed,
                   "브라우저가 첫 응답 전에 종료되었습니다(종료 코드 0).",
                   "브라우저가 마지막으로 남긴 출력:\n" + test_support::fake_browser_complaint(1, 3)},
        LaunchCase{{"never_answers"},
                   {{"FAKE_BROWSER_STDERR_LINES", "3"}, {"FAKE_BROWSER_SILENT", "1"}},
                   ErrorKind::timeout,
                   "",
                   "브라우저가 마지막으로 남긴 출력:\n" + test_support::fake_browser_complaint(1, 3)}),
    test_support::case_name);

// DeveloperToolsAvailability = 2: the browser answers, but no page of it may be driven.
TEST(LaunchFailure, APageThePolicyRefusesFailsAsALaunchThatCannotBeDriven) {
    const test_support::PrivateTempFolder temp;
    const test_support::ScopedEnv refuse("FAKE_BROWSER_REFUSE", "Target.attachToTarget");
    browser::Driver driver;
    browser::Browser fake = driver.launch({.executable = fake_browser(), .headless = true});
    browser::BrowserContext context = fake.new_context();
    try {
        context.new_page();
        FAIL() << "a page was opened";
    } catch (const browser::LaunchError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::protocol);
        EXPECT_EQ(e.reason(), browser::launch_reasons::developer_tools_policy);
        EXPECT_STREQ(e.what(), ("브라우저를 시작하지 못했습니다: " + common::path_to_utf8(fake_browser()) +
                                "\n" + browser::launch_reasons::developer_tools_policy)
                                   .c_str());
    }
    EXPECT_TRUE(driver.stop().empty());
    EXPECT_TRUE(test_support::running_children().empty());
    EXPECT_TRUE(temp.empty());
}

struct ExitCase : test_support::NamedCase {
    std::optional<int> status;
    bool elevated;
    std::string last_lines;
    std::string reason;
};

class ExitReasons : public testing::TestWithParam<ExitCase> {};

// Started elevated, Chrome hands itself to an unelevated copy and its own process ends with 0.
TEST_P(ExitReasons, NameWhatToDo) {
    const ExitCase& c = GetParam();
    EXPECT_EQ(browser::exit_reason(c.status, c.elevated, c.last_lines), c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, ExitReasons,
    testing::Values(
        ExitCase{{"elevated_and_clean"}, 0, true, "", browser::launch_reasons::elevated},
        ExitCase{
            {"elevated_but_failed"}, 1, true, "", "브라우저가 첫 응답 전에 종료되었습니다(종료 코드 1)."},
        ExitCase{
            {"clean_not_elevated"}, 0, false, "", "브라우저가 첫 응답 전에 종료되었습니다(종료 코드 0)."},
        ExitCase{{"its_words_win"},
                 0,
                 true,
                 std::string("\n") + policy_line,
                 browser::launch_reasons::remote_debugging_policy},
        ExitCase{{"status_unknown"}, std::nullopt, false, "", "브라우저가 첫 응답 전에 종료되었습니다."}),
    test_support::case_name);

}  // namespace

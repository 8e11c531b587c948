// The browser a run drives when the first one found cannot be driven: the next kind, once.
// fake_browser plays the browser that a policy blocks; Chromium is the one that works.
#include "automation/browser_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "automation/engine.h"
#include "browser/launch_failure.h"
#include "common/text.h"
#include "run_fixture.h"
#include "support/environment.h"
#include "support/processes.h"
#include "support/programs.h"
#include "support/test_browser.h"

namespace {

using automation::SystemBrowser;
using automation_test::CapturedLog;
using testing::HasSubstr;

constexpr const char* policy_line = "DevTools remote debugging is disallowed by the system admin.";

std::filesystem::path fake_browser() { return test_support::helper_program("fake_browser"); }

std::string used(const SystemBrowser& browser) {
    return "시스템 브라우저 사용: " + browser.kind + " (" + common::path_to_utf8(browser.path) + ")";
}

std::string retried(const std::string& kind, const std::string& reason) {
    return "⚠️ " + kind + " 실행 실패, 다음 브라우저로 재시도: " + reason;
}

struct Blocked {
    const char* name;
    const char* variable;
    const char* value;
    std::optional<std::string> exit_status;  // none: it runs on
    const char* reason;
};

// One entry on the printer at `ip` with these browsers to choose from; the printer's failure is
// passed on, as run_register passes it on.
void run_one_entry(const std::vector<SystemBrowser>& candidates, const std::string& ip,
                   common::UILogger& log) {
    const automation::RunReport report = automation::carry_out({.printers = {ip},
                                                                .admin_id = "admin",
                                                                .users = automation_test::numbered_users(1),
                                                                .headful = false,
                                                                .browsers = candidates},
                                                               log);
    if (report.printers.front().error) std::rethrow_exception(report.printers.front().error);
}

// RemoteDebuggingAllowed off (the browser says so and exits), DeveloperToolsAvailability 2 (it
// answers, but refuses its page).
const Blocked blocked_edges[] = {
    {"remote debugging", "FAKE_BROWSER_STDERR_TEXT", policy_line, "0",
     browser::launch_reasons::remote_debugging_policy},
    {"developer tools", "FAKE_BROWSER_REFUSE", "Target.attachToTarget", std::nullopt,
     browser::launch_reasons::developer_tools_policy},
};

TEST(NextBrowser, AnEdgeThePolicyBlocksGivesWayToChrome) {
    for (const Blocked& edge : blocked_edges) {
        const test_support::ScopedEnv blocked(edge.variable, edge.value);
        const test_support::ScopedEnv exits("FAKE_BROWSER_EXIT", edge.exit_status);
        const test_support::PrivateTempFolder temp;
        printer_sim::Simulator printer;
        CapturedLog log;
        const std::vector<SystemBrowser> candidates = {{"edge", fake_browser()},
                                                       {"chrome", test_support::test_browser()}};
        run_one_entry(candidates, printer.address(), log.logger());

        EXPECT_EQ(printer.state().entries.size(), 1u) << edge.name;
        const int edge_used = log.index_of(used(candidates[0]));
        const int retry = log.index_of(retried("edge", edge.reason));
        const int chrome_used = log.index_of(used(candidates[1]));
        EXPECT_TRUE(edge_used >= 0 && edge_used < retry && retry < chrome_used) << edge.name << "\n"
                                                                                << log.joined();
        EXPECT_TRUE(test_support::running_children().empty()) << edge.name;
        EXPECT_TRUE(temp.empty()) << edge.name;
    }
}

// Once: when the other kind cannot be driven either, its failure is the run's, and nothing stays.
TEST(NextBrowser, WhenBothCannotBeDrivenTheLastFailureEndsTheRun) {
    const test_support::ScopedEnv blocked("FAKE_BROWSER_STDERR_TEXT", policy_line);
    const test_support::ScopedEnv exits("FAKE_BROWSER_EXIT", "0");
    const test_support::PrivateTempFolder temp;
    printer_sim::Simulator printer;
    CapturedLog log;
    const std::vector<SystemBrowser> candidates = {
        {"edge", fake_browser()}, {"edge", test_support::test_browser()}, {"chrome", fake_browser()}};
    try {
        run_one_entry(candidates, printer.address(), log.logger());
        FAIL() << "ran";
    } catch (const browser::LaunchError& e) {
        EXPECT_EQ(e.reason(), browser::launch_reasons::remote_debugging_policy);
        EXPECT_THAT(e.what(), HasSubstr(policy_line));
    }
    // The second Edge is not the next kind: Chrome is, and only it is tried.
    EXPECT_TRUE(log.has(retried("edge", browser::launch_reasons::remote_debugging_policy))) << log.joined();
    EXPECT_FALSE(log.has(used(candidates[1]))) << log.joined();
    EXPECT_TRUE(log.has(used(candidates[2]))) << log.joined();
    EXPECT_FALSE(log.has_prefix("⚠️ chrome")) << log.joined();
    EXPECT_TRUE(printer.state().requests.empty());
    EXPECT_TRUE(test_support::running_children().empty());
    EXPECT_TRUE(temp.empty());
}

}  // namespace

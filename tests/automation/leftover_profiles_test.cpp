// The browser profile a run leaves, which holds the printer's session cookie: what a killed run
// left goes with the next run, a live run's never, and one that could not be removed is said in
// the log once, however the run ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "automation/engine.h"
#include "browser/profiles.h"
#include "common/text.h"
#include "printer_sim/models.h"
#include "run_fixture.h"
#include "support/environment.h"
#include "support/eventually.h"
#include "support/named_case.h"
#include "support/processes.h"
#include "support/programs.h"
#include "support/unremovable.h"

namespace {

namespace fs = std::filesystem;
using automation_test::CapturedLog;
using automation_test::Failure;

std::vector<fs::path> profiles_in(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(browser::profile_prefix))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Whether some process still runs with `profile` as its browser profile. Chromium rewrites the
// command line of the processes its zygote forks into one string, so the argument is looked for
// anywhere in it.
bool in_use(const fs::path& profile) {
    const std::string arg = "--user-data-dir=" + profile.string();
    for (long id : test_support::process_ids()) {
        if (test_support::command_line_of(id).find(arg) != std::string::npos) return true;
    }
    return false;
}

// Browser helpers end on their own once their browser is gone; waits for that, boundedly.
bool wait_until_unused(const fs::path& profile) {
    return test_support::eventually([&] { return !in_use(profile); }, std::chrono::seconds(10));
}

// A run in a program of its own (helpers/interrupted_run), held in its first entry.
class InterruptedRun {
public:
    explicit InterruptedRun(const std::string& address) {
        const std::string command =
            "exec '" + test_support::helper_program("interrupted_run").string() + "' '" + address + "'";
        output_ = popen(command.c_str(), "r");
        char line[4096];
        while (output_ && std::fgets(line, sizeof line, output_)) {
            if (std::sscanf(line, "ready %ld", &pid_) == 1) break;
        }
    }
    InterruptedRun(const InterruptedRun&) = delete;
    InterruptedRun& operator=(const InterruptedRun&) = delete;
    ~InterruptedRun() { kill(); }

    bool ready() const { return pid_ > 0; }
    // As the task manager ends a program: no clean-up at all.
    void kill() {
        if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGKILL);
        if (output_) pclose(output_);
        output_ = nullptr;
        pid_ = -1;
    }

private:
    FILE* output_ = nullptr;
    long pid_ = -1;
};

TEST(LeftoverProfiles, TheNextRunRemovesWhatAKilledRunLeftAndNeverALiveRunsProfile) {
    const test_support::PrivateTempFolder temp;
    printer_sim::Simulator printer_of_live, printer_of_killed;

    InterruptedRun live(printer_of_live.address());
    ASSERT_TRUE(live.ready());
    const std::vector<fs::path> live_profile = profiles_in(temp.path());
    ASSERT_EQ(live_profile.size(), 1u);

    InterruptedRun killed(printer_of_killed.address());
    ASSERT_TRUE(killed.ready());
    ASSERT_TRUE(fs::is_directory(live_profile[0])) << "the second run's start left the first one's alone";
    std::vector<fs::path> left = profiles_in(temp.path());
    std::erase(left, live_profile[0]);
    ASSERT_EQ(left.size(), 1u);
    killed.kill();
    ASSERT_TRUE(wait_until_unused(left[0])) << "the killed run's browser outlived it";
    ASSERT_TRUE(fs::is_directory(left[0]));

    const auto run = automation_test::run_against({}, automation_test::numbered_users(1));
    EXPECT_EQ(run.failure, Failure::none) << run.error << "\n" << run.log.joined();
    EXPECT_EQ(profiles_in(temp.path()), live_profile) << "the killed run's and the run's own are gone";
    EXPECT_FALSE(run.log.has_prefix("주의: ")) << run.log.joined();

    live.kill();
    EXPECT_TRUE(wait_until_unused(live_profile[0]));
}

struct EndCase : test_support::NamedCase {
    printer_sim::Model model;
    int users;
    std::size_t stop_when_stored;  // 0: never
    std::string outcome;           // "completed", "stopped", or the start of the failure's text
};

class UnremovableProfile : public testing::TestWithParam<EndCase> {};

TEST_P(UnremovableProfile, IsLoggedOnceHoweverTheRunEnds) {
    const EndCase& c = GetParam();
    const test_support::PrivateTempFolder temp;
    printer_sim::Simulator printer(c.model);
    CapturedLog log;
    fs::path profile;
    std::optional<test_support::Unremovable> stuck;  // until the run has ended
    automation::RunRequest request{.printers = {printer.address()},
                                   .admin_id = "admin",
                                   .users = automation_test::numbered_users(c.users),
                                   .headful = false};
    request.events.entry_started = [&](std::size_t, std::size_t) {
        if (stuck) return;
        profile = profiles_in(temp.path()).at(0);
        stuck.emplace(profile);
    };
    request.stop_requested = [&] {
        return c.stop_when_stored > 0 && printer.state().entries.size() >= c.stop_when_stored;
    };

    const automation::PrinterOutcome outcome_of_run =
        automation::carry_out(request, log.logger()).printers.at(0);
    const std::string outcome = outcome_of_run.result == automation::PrinterResult::completed ? "completed"
                                : outcome_of_run.result == automation::PrinterResult::stopped
                                    ? "stopped"
                                    : outcome_of_run.failure;
    ASSERT_TRUE(stuck) << outcome << "\n" << log.joined();
    if (!stuck->works()) GTEST_SKIP() << "nothing here can stop a removal";
    EXPECT_TRUE(outcome.starts_with(c.outcome)) << outcome;

    const std::string warning = "주의: 임시 프로필을 지우지 못했습니다: " + common::path_to_utf8(profile);
    EXPECT_EQ(std::count(log.messages().begin(), log.messages().end(), warning), 1) << log.joined();
    EXPECT_TRUE(fs::is_directory(profile));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, UnremovableProfile,
    testing::Values(EndCase{"completed", {}, 1, 0, "completed"}, EndCase{"stopped", {}, 2, 1, "stopped"},
                    EndCase{"failed",
                            printer_sim::model_with([](printer_sim::Model& m) { m.email_maxlength = 5; }), 1,
                            0, "이메일 값이 복합기 입력 칸의 최대 길이(5자)보다 깁니다"}),
    test_support::case_name);

}  // namespace

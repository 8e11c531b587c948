// What a caller follows a run by: each entry started and finished in turn, and a stop asked before
// each entry that ends the printer's run logged out.
#include <gtest/gtest.h>

#include <optional>

#include "automation/engine.h"
#include "run_fixture.h"
#include "support/processes.h"

namespace {

using automation_test::CapturedLog;
using automation_test::numbered_users;

// One event as the caller saw it, with what the printer held at that moment.
struct Seen {
    // "started", or the entry's result: "registered" or "failed".
    std::string event;
    // The entry's position in the user list, starting at 0.
    std::size_t index;
    // How many entries the simulator held when the callback ran, read live through stored().
    std::size_t stored;
    bool operator==(const Seen&) const = default;
};
// Lets gtest print a Seen in a failure message instead of raw bytes.
void PrintTo(const Seen& s, std::ostream* out) {
    *out << s.event << "(" << s.index << ") stored=" << s.stored;
}

class RunEventsTest : public testing::Test {
protected:
    printer_sim::Simulator printer;
    CapturedLog log;
    std::vector<Seen> seen;
    // Counts every call to stop_requested, answered yes or no.
    int stop_questions = 0;

    // One printer and count numbered users. Each callback records what the printer holds at that
    // moment, so the order of events and the state they saw can be compared later.
    automation::RunReport run(int users, std::optional<std::size_t> stop_after = std::nullopt) {
        automation::RunRequest request{.printers = {printer.address()},
                                       .admin_id = "admin",
                                       .users = numbered_users(users),
                                       .headful = false};
        request.events.entry_started = [this](std::size_t, std::size_t i) {
            seen.push_back({"started", i, stored()});
        };
        request.events.entry_finished = [this](std::size_t, std::size_t i,
                                               const automation::EntryOutcome& entry) {
            seen.push_back(
                {entry.result == automation::EntryResult::registered ? "registered" : "failed", i, stored()});
        };
        request.stop_requested = [this, stop_after] {
            ++stop_questions;
            // With no stop_after the answer is always no. With stop_after 2, the questions asked
            // at 0 and 1 stored entries get no, and the one at 2 gets yes.
            return stop_after && stored() >= *stop_after;
        };
        return automation::carry_out(request, log.logger());
    }

    std::size_t stored() const { return printer.state().entries.size(); }
};

TEST_F(RunEventsTest, EachEntryIsStartedThenStoredInTurn) {
    const automation::RunReport report = run(3);

    EXPECT_EQ(seen, (std::vector<Seen>{{"started", 0, 0},
                                       {"registered", 0, 1},
                                       {"started", 1, 1},
                                       {"registered", 1, 2},
                                       {"started", 2, 2},
                                       {"registered", 2, 3}}));
    EXPECT_EQ(report.printers.at(0).result, automation::PrinterResult::completed);
    // With no stop, the run asks three times for three users: once before each entry, and not
    // again after the last.
    EXPECT_EQ(stop_questions, 3);
    EXPECT_EQ(printer.state().logouts, 1);
    EXPECT_FALSE(log.has_prefix("⏹ ")) << log.joined();
}

// Inherits run() and the recorders and adds k, the stored count at which the stop is asked for.
class StopTest : public RunEventsTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(StopTest, StopsBeforeTheNextEntryLoggedOutAndClosed) {
    const std::size_t k = GetParam();
    const automation::RunReport report = run(5, k);

    const automation::PrinterOutcome& outcome = report.printers.at(0);
    EXPECT_EQ(outcome.result, automation::PrinterResult::stopped) << outcome.failure << "\n" << log.joined();
    EXPECT_FALSE(outcome.error);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(outcome.entries[i].result,
                  i < k ? automation::EntryResult::registered : automation::EntryResult::not_attempted)
            << i;
    }
    const printer_sim::State state = printer.state();
    ASSERT_EQ(state.entries.size(), k);
    for (std::size_t i = 0; i < k; ++i) EXPECT_EQ(state.entries[i].name, "사용자" + std::to_string(i + 1));
    EXPECT_EQ(state.logouts, 1);
    EXPECT_FALSE(state.logged_in);
    // For k = 2 the run asks at 0 and 1 stored (no) and at 2 (yes), which makes three questions.
    // For k = 0 the first question stops the run.
    EXPECT_EQ(static_cast<std::size_t>(stop_questions), k + 1);
    // Nothing was started after the last entry stored.
    if (k == 0) {
        EXPECT_TRUE(seen.empty());
    } else {
        ASSERT_FALSE(seen.empty());
        // The last event is entry k-1 registered with k stored, so no "started" event follows the
        // stop.
        EXPECT_EQ(seen.back(), (Seen{"registered", k - 1, k}));
    }

    const int stop_line = log.index_of("⏹ 중지 요청: " + std::to_string(k) + "/5명 등록 후 중지");
    EXPECT_GE(stop_line, 0) << log.joined();
    EXPECT_GT(log.index_of("✅ 로그아웃 완료"), stop_line) << log.joined();
    // This is a prefix because the start line goes on with the entry's email after the name.
    EXPECT_FALSE(log.has_prefix("등록 시작: 이름='사용자" + std::to_string(k + 1) + "'")) << log.joined();
    // The stopped run must leave no browser process behind.
    EXPECT_TRUE(test_support::running_children().empty());
}

INSTANTIATE_TEST_SUITE_P(After, StopTest, testing::Values(0u, 2u),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             // The cases are named entry_0 and entry_2, after the stop point.
                             return "entry_" + std::to_string(info.param);
                         });

}  // namespace

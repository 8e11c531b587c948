// The engine over one list: past a failed entry, over several printers one after another, with
// a stop, events per printer and entry, and a report of every entry on every printer.
#include "automation/engine.h"

#include <gtest/gtest.h>

#include <optional>

#include "automation/run_narration.h"
#include "browser/errors.h"
#include "printer_sim/models.h"
#include "run_fixture.h"
#include "support/named_case.h"
#include "support/processes.h"

namespace {

using automation::EntryResult;
using automation::PrinterResult;
using automation_test::CapturedLog;
using automation_test::numbered_users;

// One-letter names for the entry results, so each expected row reads as a short sequence such as
// {R, R, F, R}: R registered, F failed, U unknown, S skipped, N not attempted.
constexpr EntryResult R = EntryResult::registered;
constexpr EntryResult F = EntryResult::failed;
constexpr EntryResult U = EntryResult::unknown;
constexpr EntryResult S = EntryResult::skipped;
constexpr EntryResult N = EntryResult::not_attempted;

// The line the engine logs before it logs in again after a failed entry; the tests check whether
// it appears and where it sits relative to the warning for that entry.
constexpr const char* again_line = "주의: 주소록으로 돌아가기 위해 다시 로그인합니다";

// One printer after another, as these tests follow the printers in turn (parallel_test.cpp has
// them at once).
automation::RunRequest request_for(std::vector<std::string> printers, int users) {
    // parallel = 1 makes the engine take the printers one at a time, in the order given;
    // keep_going is left at its default here, and the tests that need it set it afterwards.
    return {.printers = std::move(printers),
            .admin_id = "admin",
            .users = numbered_users(users),
            .headful = false,
            .parallel = 1};
}

// The results in entry order, so a whole printer's outcome can be checked with one vector
// comparison.
std::vector<EntryResult> results_of(const automation::PrinterOutcome& printer) {
    std::vector<EntryResult> results;
    for (const automation::EntryOutcome& entry : printer.entries) results.push_back(entry.result);
    return results;
}

// Names in the order the simulator stored them, so one comparison checks which entries arrived,
// their order, and that none arrived twice.
std::vector<std::string> stored_names(const printer_sim::Simulator& printer) {
    std::vector<std::string> names;
    for (const printer_sim::StoredEntry& entry : printer.state().entries) names.push_back(entry.name);
    return names;
}

// Expected stored names, built the way the tests expect numbered_users to name entries: names({1,
// 2, 4}) gives 사용자1, 사용자2, 사용자4.
std::vector<std::string> names(std::initializer_list<int> numbers) {
    std::vector<std::string> out;
    for (int n : numbers) out.push_back("사용자" + std::to_string(n));
    return out;
}

// Rethrows the failure to read its kind. Any failure that is not a browser::Error maps to other,
// so a test that expects closed or navigation also fails when the failure came from somewhere
// else.
browser::ErrorKind kind_of(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const browser::Error& e) {
        return e.kind();
    } catch (...) {
        return browser::ErrorKind::other;
    }
}

// ---- past a failed entry ----------------------------------------------------------------------

struct KeepGoingCase : test_support::NamedCase {
    // The simulated printer's behaviour for this case, including where it fails.
    printer_sim::Model model;
    int users;
    bool keep_going;
    // The printer's overall result expected at the end of the run.
    PrinterResult printer;
    std::vector<EntryResult> results;
    // Names expected in the simulator afterwards, in the order they were stored.
    std::vector<std::string> stored;
    // Logins the simulator should count: 2 is the login at the start plus one more after the
    // failed entry, and 1 means there was no second login.
    int logins;
};

class KeepGoing : public testing::TestWithParam<KeepGoingCase> {};

// With keep_going set, one failed entry costs only that entry. The engine logs in again and
// carries on; without it, the printer's run ends there.
TEST_P(KeepGoing, LogsInAgainAndGoesOnWithTheNextEntry) {
    const KeepGoingCase& c = GetParam();
    printer_sim::Simulator printer(c.model);
    CapturedLog log;
    automation::RunRequest request = request_for({printer.address()}, c.users);
    request.keep_going = c.keep_going;

    const automation::RunReport report = automation::carry_out(request, log.logger());

    ASSERT_EQ(report.printers.size(), 1u);
    const automation::PrinterOutcome& outcome = report.printers[0];
    // On a mismatch, prints the failure text and the whole log.
    EXPECT_EQ(outcome.result, c.printer) << outcome.failure << "\n" << log.joined();
    EXPECT_EQ(results_of(outcome), c.results);
    EXPECT_EQ(stored_names(printer), c.stored);
    EXPECT_EQ(printer.state().logins, c.logins);
    // Logged out at the end; a run that failed as today's did is not.
    EXPECT_EQ(printer.state().logged_in, c.printer == PrinterResult::failed);
    EXPECT_LE(report.started, report.ended);
    // For every entry, a message is present exactly when the result is failed or unknown, and the
    // time is unset exactly when the entry was never attempted.
    for (std::size_t i = 0; i < outcome.entries.size(); ++i) {
        const automation::EntryOutcome& entry = outcome.entries[i];
        const bool failed = entry.result == F || entry.result == U;
        EXPECT_EQ(entry.message.empty(), !failed) << i;
        EXPECT_EQ(entry.at == std::chrono::system_clock::time_point{}, entry.result == N) << i;
        if (!failed || !c.keep_going) continue;
        // Entries are counted from one in the log: the third entry, i = 2, is logged as 3번째.
        const int past = log.index_of("⚠️ " + std::to_string(i + 1) +
                                      "번째 항목 실패, 주소록으로 돌아가 계속: " + entry.message);
        EXPECT_GE(past, 0) << log.joined();
        // The re-login line must be the very next log line after the warning, which shows the
        // second login was made because of that failure.
        EXPECT_EQ(log.index_of(again_line), past + 1) << log.joined();
    }
    if (!c.keep_going) {
        EXPECT_FALSE(log.has(again_line));
    }
}

// In the case with fail_after_store = 3, the third entry is stored but reported unknown, so 사용자3
// is still among the stored names. Every keep_going case logs in twice; the last case logs in once
// and leaves its fourth entry not attempted.
INSTANTIATE_TEST_SUITE_P(
    Failures, KeepGoing,
    testing::Values(
        // Four posts an entry: the third entry's first one.
        KeepGoingCase{
            "entry_3_of_6_fails_before_its_confirmation",
            printer_sim::model_with([](printer_sim::Model& m) { m.fail_on_submission = 2 * 4 + 1; }),
            6,
            true,
            PrinterResult::completed,
            {R, R, F, R, R, R},
            names({1, 2, 4, 5, 6}),
            2},
        KeepGoingCase{"entry_3_fails_after_its_confirmation_and_may_be_stored",
                      printer_sim::model_with([](printer_sim::Model& m) { m.fail_after_store = 3; }),
                      4,
                      true,
                      PrinterResult::completed,
                      {R, R, U, R},
                      names({1, 2, 3, 4}),
                      2},
        // The refresh after the second store ends the login: the third entry finds no wizard.
        KeepGoingCase{"the_login_ends_in_the_middle_of_the_list",
                      printer_sim::model_with([](printer_sim::Model& m) {
                          m.session_ends_before_logout = true;
                          // The session ends after two stores, so the third entry fails. The
                          // engine logs in again and stores the fourth and fifth, and 사용자3 is
                          // missing from the stored names.
                          m.session_end_after_stores = 2;
                      }),
                      5,
                      true,
                      PrinterResult::completed,
                      {R, R, F, R, R},
                      names({1, 2, 4, 5}),
                      2},
        KeepGoingCase{
            "without_keep_going_the_failure_ends_the_printers_run",
            printer_sim::model_with([](printer_sim::Model& m) { m.fail_on_submission = 2 * 4 + 1; }),
            4,
            false,
            PrinterResult::failed,
            {R, R, F, N},
            names({1, 2}),
            1}),
    test_support::case_name);

// A browser that is gone ends the printer's run even with keep_going: no second login is tried,
// the rest is not attempted, and no child process is left behind.
TEST(KeepGoingEnds, WithABrowserThatHasGone) {
    printer_sim::Simulator printer;
    CapturedLog log;
    automation::RunRequest request = request_for({printer.address()}, 4);
    request.keep_going = true;
    // Entry indices count from zero, so entry == 2 kills the browser as the third entry starts.
    request.events.entry_started = [](std::size_t, std::size_t entry) {
        if (entry == 2) test_support::kill_children_and_wait();
    };

    const automation::RunReport report = automation::carry_out(request, log.logger());

    const automation::PrinterOutcome& outcome = report.printers.at(0);
    EXPECT_EQ(outcome.result, PrinterResult::failed);
    EXPECT_EQ(kind_of(outcome.error), browser::ErrorKind::closed) << outcome.failure;
    EXPECT_EQ(results_of(outcome), (std::vector<EntryResult>{R, R, F, N}));
    EXPECT_FALSE(log.has(again_line)) << log.joined();
    EXPECT_EQ(stored_names(printer), names({1, 2}));
    EXPECT_TRUE(test_support::running_children().empty());
}

TEST(KeepGoingEnds, WhenThePrinterHasGoneOffTheNetwork) {
    // Held in an optional so the callback can destroy the simulator in the middle of the run; the
    // address is copied out first.
    std::optional<printer_sim::Simulator> printer(std::in_place);
    const std::string address = printer->address();
    CapturedLog log;
    automation::RunRequest request = request_for({address}, 4);
    request.keep_going = true;
    request.events.entry_started = [&](std::size_t, std::size_t entry) {
        // Destroys the simulator as the third entry starts, so it is gone both for that entry and
        // for the login that follows.
        if (entry == 2) printer.reset();
    };

    const automation::RunReport report = automation::carry_out(request, log.logger());

    const automation::PrinterOutcome& outcome = report.printers.at(0);
    EXPECT_EQ(outcome.result, PrinterResult::failed);
    // The entry failed as any would; logging in again found no printer, and that ended the run.
    EXPECT_EQ(results_of(outcome), (std::vector<EntryResult>{R, R, F, N}));
    EXPECT_GE(log.index_of(again_line), 0) << log.joined();
    EXPECT_EQ(kind_of(outcome.error), browser::ErrorKind::navigation) << outcome.failure;
    EXPECT_TRUE(test_support::running_children().empty());
}

// ---- several printers -------------------------------------------------------------------------

// One event as the caller saw it.
struct Seen {
    std::string event;
    std::size_t printer;
    std::size_t entry;  // 0 for a printer's event
    // Defaulted equality lets whole event sequences be compared with EXPECT_EQ.
    bool operator==(const Seen&) const = default;
};
// gtest uses this to print a mismatched event as event(printer, entry) instead of raw bytes.
void PrintTo(const Seen& s, std::ostream* out) {
    *out << s.event << "(" << s.printer << ", " << s.entry << ")";
}

// The callbacks capture seen by reference, so it must outlive the run. Any result other than
// registered is recorded as "failed".
automation::RunEvents recording(std::vector<Seen>& seen) {
    return {
        .printer_started =
            [&](std::size_t p) {
                seen.push_back({"printer_started", p, 0});
            },
        .entry_started =
            [&](std::size_t p, std::size_t i) {
                seen.push_back({"entry_started", p, i});
            },
        .entry_finished =
            [&](std::size_t p, std::size_t i, const automation::EntryOutcome& entry) {
                seen.push_back({entry.result == R ? "registered" : "failed", p, i});
            },
        .printer_finished =
            [&](std::size_t p, const automation::PrinterOutcome&) {
                seen.push_back({"printer_finished", p, 0});
            },
    };
}

// Both printers get the whole list. Events arrive strictly in sequence, with no overlap between
// printers, and each printer is logged out once.
TEST(SeveralPrinters, EachGetsTheWholeListInTurn) {
    printer_sim::Simulator first;
    printer_sim::Simulator second;
    CapturedLog log;
    std::vector<Seen> seen;
    automation::RunRequest request = request_for({first.address(), second.address()}, 2);
    request.events = recording(seen);

    const automation::RunReport report = automation::carry_out(request, log.logger());

    ASSERT_EQ(report.printers.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        // The report keeps the printers in the order they were requested.
        EXPECT_EQ(report.printers[p].ip, request.printers[p]);
        EXPECT_EQ(report.printers[p].result, PrinterResult::completed) << report.printers[p].failure;
        EXPECT_EQ(results_of(report.printers[p]), (std::vector<EntryResult>{R, R}));
        EXPECT_EQ(automation::printer_summary(report.printers[p]), request.printers[p] + ": 2/2명 등록");
    }
    for (const printer_sim::Simulator* printer : {&first, &second}) {
        EXPECT_EQ(stored_names(*printer), names({1, 2}));
        EXPECT_EQ(printer->state().logouts, 1);
    }
    EXPECT_EQ(seen, (std::vector<Seen>{{"printer_started", 0, 0},
                                       {"entry_started", 0, 0},
                                       {"registered", 0, 0},
                                       {"entry_started", 0, 1},
                                       {"registered", 0, 1},
                                       {"printer_finished", 0, 0},
                                       {"printer_started", 1, 0},
                                       {"entry_started", 1, 0},
                                       {"registered", 1, 0},
                                       {"entry_started", 1, 1},
                                       {"registered", 1, 1},
                                       {"printer_finished", 1, 0}}));
    // Each printer's run announced, then run as a run of its own.
    const int heading = log.index_of("===== 프린터 2/2: " + second.address() + " =====");
    // The second printer's heading comes after the first's, and the line right after it is the
    // browser-launch line, so the second printer's run starts from its own launch.
    ASSERT_GT(heading, log.index_of("===== 프린터 1/2: " + first.address() + " =====")) << log.joined();
    EXPECT_TRUE(
        log.messages().at(static_cast<std::size_t>(heading) + 1).starts_with("시스템 브라우저 사용: "));
}

TEST(SeveralPrinters, OneThatIsDownFailsAndTheNextStillGetsTheList) {
    std::string down;
    {
        // Destroyed at the end of this scope, which leaves an address that nothing answers.
        const printer_sim::Simulator gone;
        down = gone.address();
    }
    printer_sim::Simulator up;
    CapturedLog log;

    const automation::RunReport report =
        automation::carry_out(request_for({down, up.address()}, 2), log.logger());

    const automation::PrinterOutcome& failed = report.printers.at(0);
    EXPECT_EQ(failed.result, PrinterResult::failed);
    EXPECT_EQ(kind_of(failed.error), browser::ErrorKind::navigation) << failed.failure;
    // The login never succeeded, so no entry was attempted.
    EXPECT_EQ(results_of(failed), (std::vector<EntryResult>{N, N}));
    EXPECT_EQ(automation::printer_summary(failed), down + ": 실패 — " + failed.failure);
    EXPECT_EQ(report.printers.at(1).result, PrinterResult::completed);
    EXPECT_EQ(stored_names(up), names({1, 2}));
}

TEST(SeveralPrinters, AStopDuringTheSecondLeavesTheRestForARunThatSkipsWhatIsStored) {
    printer_sim::Simulator first;
    printer_sim::Simulator second;
    CapturedLog log;
    automation::RunRequest request = request_for({first.address(), second.address()}, 4);
    // Becomes true once the second printer holds two entries; the run stops there, leaving its
    // third and fourth entries not attempted.
    request.stop_requested = [&] { return second.state().entries.size() >= 2; };

    const automation::RunReport stopped = automation::carry_out(request, log.logger());

    EXPECT_EQ(stopped.printers.at(0).result, PrinterResult::completed);
    EXPECT_EQ(stopped.printers.at(1).result, PrinterResult::stopped);
    EXPECT_EQ(results_of(stopped.printers[1]), (std::vector<EntryResult>{R, R, N, N}));
    EXPECT_TRUE(log.has("⏹ 중지 요청: 2/4명 등록 후 중지")) << log.joined();
    // A stopped printer is still logged out.
    EXPECT_FALSE(second.state().logged_in);

    // Again, skipping on each printer what the report has there.
    request.stop_requested = nullptr;
    // Each printer gets a skip flag for every entry that the first report marks registered.
    request.skip.clear();
    for (const automation::PrinterOutcome& printer : stopped.printers) {
        std::vector<bool> skip;
        for (const automation::EntryOutcome& entry : printer.entries) skip.push_back(entry.result == R);
        request.skip.push_back(skip);
    }
    CapturedLog again;
    const automation::RunReport rerun = automation::carry_out(request, again.logger());

    // Every entry on the first printer is skipped. The second printer sends only the two that were
    // missing, which brings it to 4/4 with no duplicates.
    EXPECT_EQ(results_of(rerun.printers.at(0)), (std::vector<EntryResult>{S, S, S, S}));
    EXPECT_EQ(results_of(rerun.printers.at(1)), (std::vector<EntryResult>{S, S, R, R}));
    EXPECT_EQ(rerun.printers[0].result, PrinterResult::completed);
    EXPECT_EQ(automation::printer_summary(rerun.printers[1]), second.address() + ": 4/4명 등록");
    // With every entry skipped, the engine does not log in to the first printer again.
    EXPECT_EQ(first.state().logins, 1) << "nothing to send there: not even a login";
    for (const printer_sim::Simulator* printer : {&first, &second}) {
        EXPECT_EQ(stored_names(*printer), names({1, 2, 3, 4}));
        EXPECT_EQ(printer->state().duplicates, 0);
    }
}

// Stop is asked for as soon as any entry starts. The first printer's only entry still finishes,
// and the second printer is never started; no request at all reaches it.
TEST(SeveralPrinters, AStopDuringTheFirstsLastEntryStartsNoOther) {
    printer_sim::Simulator first;
    printer_sim::Simulator second;
    CapturedLog log;
    automation::RunRequest request = request_for({first.address(), second.address()}, 1);
    bool asked = false;
    request.events.entry_started = [&](std::size_t, std::size_t) { asked = true; };
    request.stop_requested = [&] { return asked; };

    const automation::RunReport report = automation::carry_out(request, log.logger());

    EXPECT_EQ(report.printers.at(0).result, PrinterResult::completed);
    EXPECT_EQ(report.printers.at(1).result, PrinterResult::not_started);
    EXPECT_EQ(automation::printer_summary(report.printers[1]), second.address() + ": 중지로 시작 안 함");
    EXPECT_TRUE(log.has("⏹ 중지 요청: 남은 프린터 1대는 시작하지 않습니다"))
        << log.joined();
    EXPECT_TRUE(second.state().requests.empty());
}

// ---- requests that cannot start ---------------------------------------------------------------

struct RefusedCase : test_support::NamedCase {
    std::vector<std::string> printers;
    int users;
    std::string message;
};

class Refused : public testing::TestWithParam<RefusedCase> {};

// A request with no printers or no users is refused by throwing, before anything is logged and
// before any browser process starts.
TEST_P(Refused, BeforeAnythingStarts) {
    const RefusedCase& c = GetParam();
    CapturedLog log;
    automation::RunRequest request = request_for(c.printers, c.users);
    try {
        automation::carry_out(request, log.logger());
        // Reached only if carry_out returns normally, and that counts as a failure.
        FAIL() << "the request must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), c.message);
    }
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(test_support::running_children().empty());
}

// The no_users case names a printer address, but the request is refused before any attempt to
// reach it.
INSTANTIATE_TEST_SUITE_P(Requests, Refused,
                         testing::Values(RefusedCase{"no_printers", {}, 1, "등록할 프린터가 없습니다."},
                                         RefusedCase{
                                             "no_users", {"127.0.0.1:9"}, 0, "등록할 사용자가 없습니다."}),
                         test_support::case_name);

}  // namespace

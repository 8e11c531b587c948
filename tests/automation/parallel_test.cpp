// Several printers at once: each on a thread of its own with its own browser, every entry once on
// each, every line saying whose it is, a stop that logs every printer out, and a printer that
// fails while the others finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

#include "automation/engine.h"
#include "run_fixture.h"
#include "support/log_message.h"
#include "support/named_case.h"

namespace {

using automation::EntryResult;
using automation::PrinterResult;
using automation_test::CapturedLog;
using automation_test::numbered_users;

// Three printers that take `latency_ms` a request.
struct Printers {
    // Every simulator gets a copy of the same model. The latency slows each request, so the
    // printers' runs overlap in time.
    explicit Printers(int latency_ms, std::size_t count = 3) {
        printer_sim::Model model;
        model.latency_ms = latency_ms;
        for (std::size_t i = 0; i < count; ++i)
            all.push_back(std::make_unique<printer_sim::Simulator>(model));
    }
    std::vector<std::string> addresses() const {
        std::vector<std::string> out;
        for (const auto& printer : all) out.push_back(printer->address());
        return out;
    }
    // Owned here so that each simulator outlives the run. Index p is the printer at addresses()[p]
    // and report.printers[p].
    std::vector<std::unique_ptr<printer_sim::Simulator>> all;
};

// `parallel` caps how many printers run at once. A value of 1 takes the one-at-a-time path, whose
// lines carry no tag.
automation::RunRequest request_for(std::vector<std::string> printers, int users, std::size_t parallel) {
    return {.printers = std::move(printers),
            .admin_id = "admin",
            .users = numbered_users(users),
            .headful = false,
            .parallel = parallel};
}

// The printer a log message says it is of, "" for none.
std::string whose(const std::string& message) {
    // For "[a] b" this gives "a". A message without a leading "[", or without "] ", gives "".
    if (!message.starts_with("[")) return {};
    const auto end = message.find("] ");
    return end == std::string::npos ? std::string() : message.substr(1, end - 1);
}

struct AtOnceCase : test_support::NamedCase {
    std::size_t parallel;
};

class AtOnce : public testing::TestWithParam<AtOnceCase> {};

TEST_P(AtOnce, EveryEntryOnceOnEachAndEveryLineSaysWhose) {
    // The 50 ms latency keeps each printer busy long enough for the runs to interleave.
    const Printers printers(50);
    const std::vector<std::string> addresses = printers.addresses();
    CapturedLog log;
    const automation::RunReport report =
        automation::carry_out(request_for(addresses, 3, GetParam().parallel), log.logger());

    ASSERT_EQ(report.printers.size(), 3u);
    for (std::size_t p = 0; p < 3; ++p) {
        // The report keeps the request's order, whichever printer finishes first.
        EXPECT_EQ(report.printers[p].ip, addresses[p]);  // in the request's order
        EXPECT_EQ(report.printers[p].result, PrinterResult::completed) << report.printers[p].failure;
        const printer_sim::State state = printers.all[p]->state();
        std::vector<std::string> names;
        for (const auto& entry : state.entries) names.push_back(entry.name);
        EXPECT_EQ(names, (std::vector<std::string>{"사용자1", "사용자2", "사용자3"}));
        EXPECT_EQ(state.duplicates, 0);
        // Exactly one login and one logout: each printer's session is opened once for all three
        // entries and closed once.
        EXPECT_EQ(state.logins, 1);
        EXPECT_EQ(state.logouts, 1);
    }
    // Each message is one printer's, whole: its tag and nothing of another's.
    std::vector<std::size_t> first(3, log.messages().size()), last(3, 0);
    // first[p] starts at messages().size(), above any index, and last[p] starts at 0, so the first
    // message of a printer sets both.
    for (std::size_t m = 0; m < log.messages().size(); ++m) {
        const std::string& message = log.messages()[m];
        // An unknown or missing tag makes find return end(), so p equals addresses.size() and the
        // next assertion stops the test.
        const auto p = std::find(addresses.begin(), addresses.end(), whose(message)) - addresses.begin();
        ASSERT_LT(static_cast<std::size_t>(p), addresses.size()) << message;
        for (std::size_t other = 0; other < addresses.size(); ++other)
            EXPECT_TRUE(other == static_cast<std::size_t>(p) ||
                        message.find(addresses[other]) == std::string::npos)
                << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // These bounds let the check below see interleaving: printer 2's first line must come
        // before printer 1's last.
        first[p] = std::min(first[p], m);
        last[p] = std::max(last[p], m);
    }
    // At once: the second printer's run began before the first's had ended.
    EXPECT_LT(first[1], last[0]) << log.joined();
}

// With a limit of 2, the third printer waits for a free slot, yet the first two still overlap.
INSTANTIATE_TEST_SUITE_P(Limits, AtOnce,
                         testing::Values(AtOnceCase{"all_three", 3}, AtOnceCase{"two_then_the_third", 2}),
                         test_support::case_name);

// Sequential: no line is tagged, and each printer's header "프린터 i/n" comes in request order.
TEST(OneAtATime, WritesItsLinesAsAlways) {
    const Printers printers(0, 2);
    CapturedLog log;
    const automation::RunReport report =
        automation::carry_out(request_for(printers.addresses(), 1, 1), log.logger());
    EXPECT_TRUE(report.registered_everywhere());
    for (const std::string& message : log.messages()) EXPECT_EQ(whose(message), "") << message;
    EXPECT_TRUE(log.has("===== 프린터 1/2: " + printers.addresses()[0] + " =====")) << log.joined();
    EXPECT_LT(log.index_of("===== 프린터 1/2: " + printers.addresses()[0] + " ====="),
              log.index_of("===== 프린터 2/2: " + printers.addresses()[1] + " ====="));
}

// Asked once the first entry anywhere is stored: every printer ends its current entry, logged out.
TEST(AtOnceStopped, EveryPrinterEndsItsEntryAndLogsOut) {
    // The 100 ms latency leaves time for the stop to be seen before all four entries are stored on
    // any printer.
    const Printers printers(100);
    automation::RunRequest request = request_for(printers.addresses(), 4, 3);
    std::atomic<bool> stop{false};
    // Called from whichever printer's thread finished an entry, hence the atomic flag. The first
    // stored entry anywhere asks every printer to stop.
    request.events.entry_finished = [&](std::size_t, std::size_t, const automation::EntryOutcome&) {
        stop = true;
    };
    request.stop_requested = [&] { return stop.load(); };
    CapturedLog log;
    const automation::RunReport report = automation::carry_out(request, log.logger());

    for (std::size_t p = 0; p < 3; ++p) {
        const automation::PrinterOutcome& printer = report.printers[p];
        EXPECT_EQ(printer.result, PrinterResult::stopped) << printer.ip << ": " << printer.failure;
        const printer_sim::State state = printers.all[p]->state();
        EXPECT_EQ(state.logins, 1);
        EXPECT_EQ(state.logouts, 1);
        EXPECT_FALSE(state.logged_in);
        // Stopped short: fewer than four entries, and the report's last entry was never tried.
        EXPECT_LT(state.entries.size(), 4u);
        // The report's count of stored entries must match what the simulator holds.
        EXPECT_EQ(printer.entries_on_printer(), state.entries.size());
        EXPECT_EQ(printer.entries.back().result, EntryResult::not_attempted);
    }
    EXPECT_TRUE(report.stopped());
}

TEST(AtOnceOneFailing, TheOthersFinishAndItsLineSaysWhose) {
    const Printers printers(20);
    std::vector<std::string> addresses = printers.addresses();
    // The second address is replaced by one where no printer answers. Its simulator still exists
    // but receives no requests.
    addresses[1] = printer_sim::switched_off_address();
    CapturedLog log;
    const automation::RunReport report = automation::carry_out(request_for(addresses, 2, 3), log.logger());

    EXPECT_EQ(report.printers[0].result, PrinterResult::completed);
    EXPECT_EQ(report.printers[1].result, PrinterResult::failed);
    EXPECT_EQ(report.printers[2].result, PrinterResult::completed);
    EXPECT_EQ(printers.all[0]->state().entries.size(), 2u);
    EXPECT_EQ(printers.all[2]->state().entries.size(), 2u);
    // The failure line is tagged with the failing printer's address, even though it is logged
    // among the others' lines.
    EXPECT_TRUE(log.has(test_support::of_printer(addresses[1], "❌ 오류: " + report.printers[1].failure)))
        << log.joined();
}

}  // namespace

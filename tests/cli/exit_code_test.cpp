// How a run that ran ends for a script: one report per case, as the engine makes them.
#include "cli/exit_code.h"

#include <gtest/gtest.h>

#include "support/named_case.h"

namespace {

using automation::EntryResult;
using automation::PrinterResult;

// One-letter results keep each case's entry list on one line.
constexpr EntryResult R = EntryResult::registered;
constexpr EntryResult F = EntryResult::failed;
constexpr EntryResult U = EntryResult::unknown;
constexpr EntryResult S = EntryResult::skipped;
constexpr EntryResult N = EntryResult::not_attempted;

// One printer in a case: its result, each entry's result in order, and whether a time-out ended
// it.
struct Printer {
    PrinterResult result;
    std::vector<EntryResult> entries;
    bool timed_out = false;
};

struct CodeCase : test_support::NamedCase {
    std::vector<Printer> printers;
    cli::ExitCode code;
};

class ExitCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(ExitCodes, FollowWhatFailedAndHow) {
    // Builds one PrinterOutcome per Printer, all at the same address, whose entries carry only
    // their result, and checks the exit code computed from that report.
    automation::RunReport report;
    for (const Printer& printer : GetParam().printers) {
        automation::PrinterOutcome outcome{
            .ip = "10.0.0.1", .result = printer.result, .timed_out = printer.timed_out};
        for (EntryResult result : printer.entries) outcome.entries.push_back({.result = result});
        report.printers.push_back(outcome);
    }
    EXPECT_EQ(cli::exit_code_of(report), GetParam().code);
}

constexpr auto completed = PrinterResult::completed;
constexpr auto failed = PrinterResult::failed;

// By these cases: all_registered needs every entry registered or skipped; an unknown entry or a
// failed printer beside a completed one gives partly_failed. A time-out gives timed_out only where
// no entry failed before the last one tried; an earlier failure, or another printer failing
// without a time-out, gives other_failure. A stopped or unstarted printer gives interrupted.
INSTANTIATE_TEST_SUITE_P(
    Reports, ExitCodes,
    testing::Values(
        CodeCase{"everything", {{completed, {R, R}}, {completed, {R, R}}}, cli::all_registered},
        CodeCase{"everything_some_before", {{completed, {S, R}}}, cli::all_registered},
        CodeCase{"an_entry_failed_past", {{completed, {R, F, R}}}, cli::partly_failed},
        CodeCase{"an_entry_maybe_stored", {{completed, {U, R}}}, cli::partly_failed},
        CodeCase{"one_printer_of_two_failed", {{completed, {R, R}}, {failed, {R, F}}}, cli::partly_failed},
        CodeCase{"one_printer_of_two_timed_out",
                 {{completed, {R, R}}, {failed, {N, N}, true}},
                 cli::partly_failed},
        CodeCase{"a_time_out_ended_it", {{failed, {R, F, N}, true}}, cli::timed_out},
        CodeCase{"a_time_out_at_login", {{failed, {N, N}, true}}, cli::timed_out},
        CodeCase{"time_outs_on_both", {{failed, {N}, true}, {failed, {R, U}, true}}, cli::timed_out},
        CodeCase{"a_time_out_after_another_failure", {{failed, {F, R, F}, true}}, cli::other_failure},
        CodeCase{"an_operation_failure", {{failed, {R, F}}}, cli::other_failure},
        CodeCase{
            "a_time_out_and_an_operation_failure", {{failed, {N}, true}, {failed, {N}}}, cli::other_failure},
        CodeCase{"stopped", {{PrinterResult::stopped, {R, N}}}, cli::interrupted},
        CodeCase{"stopped_before_the_next",
                 {{completed, {R}}, {PrinterResult::not_started, {N}}},
                 cli::interrupted}),
    test_support::case_name);

}  // namespace

/*
 * Maps a run report to the process exit code, testing in a fixed order: a stop outranks
 * everything, full success comes next, and any completed printer means partial failure. Time-out
 * is chosen only when nothing else failed.
 */
#include "cli/exit_code.h"

#include <algorithm>

namespace cli {

namespace {

using automation::EntryResult;
using automation::PrinterOutcome;
using automation::PrinterResult;

bool entry_failed(const automation::EntryOutcome& entry) {
    // An unknown result counts as failed.
    return entry.result == EntryResult::failed || entry.result == EntryResult::unknown;
}

// Failed entries but the one whose failure ended the printer's run (it is that failure).
std::size_t other_failed_entries(const PrinterOutcome& printer) {
    auto failed =
        static_cast<std::size_t>(std::count_if(printer.entries.begin(), printer.entries.end(), entry_failed));
    // A failed printer with 3 failed entries counts 2. With 0, it stays at 0 instead of wrapping.
    if (printer.result == PrinterResult::failed && failed > 0) --failed;
    return failed;
}

}  // namespace

ExitCode exit_code_of(const automation::RunReport& report) {
    const auto& printers = report.printers;
    const auto is = [](PrinterResult result) {
        return [result](const PrinterOutcome& printer) { return printer.result == result; };
    };
    if (report.stopped()) return interrupted;
    if (report.registered_everywhere()) return all_registered;
    if (std::any_of(printers.begin(), printers.end(), is(PrinterResult::completed))) return partly_failed;
    // Reached only when no printer completed. timed_out is returned only if every printer timed
    // out with no failed entry besides the one that ended it.
    const bool only_time_outs =
        std::all_of(printers.begin(), printers.end(), [](const PrinterOutcome& printer) {
            return printer.timed_out && other_failed_entries(printer) == 0;
        });
    return only_time_outs ? timed_out : other_failure;
}

}  // namespace cli

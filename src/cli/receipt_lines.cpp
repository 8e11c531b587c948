/*
 * Turns a run report into receipt lines: for each person in list order, one line per printer whose
 * entries reach that person. Each line carries the trimmed name and e-mail, the printer's address,
 * a receipt result, the entry's message and its local time. receipt_result folds the engine's
 * entry results into the receipt's categories and looks at the printer's result only for an entry
 * that was never attempted.
 */
#include "cli/receipt_lines.h"

#include "common/local_time.h"
#include "common/text.h"

namespace cli {

namespace {

using automation::EntryResult;
using automation::PrinterResult;
using user_list::ReceiptResult;

// Registered and skipped both become registered, since a skipped entry was on the printer already.
// Only not_attempted falls through to the printer's result below.
ReceiptResult receipt_result(const automation::EntryOutcome& entry, PrinterResult printer) {
    switch (entry.result) {
        case EntryResult::registered:
        case EntryResult::skipped:
            return ReceiptResult::registered;
        case EntryResult::failed:
            return ReceiptResult::failed;
        case EntryResult::unknown:
            return ReceiptResult::unknown;
        case EntryResult::not_attempted:
            break;
    }
    // An untried entry on a printer that was stopped or never started reads as stopped; on a
    // completed or failed printer it stays not_attempted.
    const bool stopped = printer == PrinterResult::stopped || printer == PrinterResult::not_started;
    return stopped ? ReceiptResult::stopped : ReceiptResult::not_attempted;
}

}  // namespace

std::vector<user_list::ReceiptLine> receipt_lines(const automation::RunReport& report,
                                                  const common::UserList& users) {
    std::vector<user_list::ReceiptLine> lines;
    for (std::size_t i = 0; i < users.size(); ++i) {
        for (const automation::PrinterOutcome& printer : report.printers) {
            // A printer with fewer entries than there are people gives no line for the people past
            // its last entry.
            if (i >= printer.entries.size()) continue;
            const automation::EntryOutcome& entry = printer.entries[i];
            // An entry still holding the clock's default time point was never stamped, and its
            // time is left empty.
            const bool timed = entry.at != std::chrono::system_clock::time_point{};
            lines.push_back({i + 1, common::trim(users[i].name), common::trim(users[i].email), printer.ip,
                             receipt_result(entry, printer.result), entry.message,
                             timed ? common::local_time_text(entry.at, "%Y-%m-%d %H:%M:%S") : ""});
        }
    }
    return lines;
}

}  // namespace cli

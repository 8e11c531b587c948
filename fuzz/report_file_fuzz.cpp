// The report an earlier run wrote, read for --skip-registered (cli/report_file.h): any file gets
// an answer, never a crash, and a report this program wrote reads back as what it holds.

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/report_file.h"
#include "common/text.h"
#include "fuzz_support.h"

namespace {

using automation::EntryResult;
using automation::PrinterResult;
using Read = std::variant<std::vector<cli::OnPrinter>, std::string>;

// The reader returns either the printers with the people on each or a message. On success, the
// addresses are taken in the printers' order and the people are pooled from all printers, so
// skip_registered must give exactly one row per address.
void reads_any_file(std::string_view bytes) {
    const Read read = cli::read_previous_report(fuzz::file_holding(bytes, "report.json"));
    if (const auto* printers = std::get_if<std::vector<cli::OnPrinter>>(&read)) {
        std::vector<std::string> addresses;
        for (const cli::OnPrinter& printer : *printers) addresses.push_back(printer.address);
        common::UserList users;
        for (const cli::OnPrinter& printer : *printers)
            users.insert(users.end(), printer.people.begin(), printer.people.end());
        const std::vector<std::vector<bool>> skip = cli::skip_registered(*printers, addresses, users);
        fuzz::require(skip.size() == addresses.size(), "a row of skips per printer", bytes);
    } else {
        // An empty message would leave the caller unable to tell a refusal from nothing, so a
        // refusal must carry text.
        fuzz::require(!std::get<std::string>(read).empty(), "a report that cannot be read says why", bytes);
    }
}

// A name or an address as the report holds it: UTF-8 (what is not becomes U+FFFD in the report),
// trimmed.
std::string utf8_text(FuzzedDataProvider& input, std::size_t most) {
    std::string text = input.ConsumeRandomLengthString(most);
    // Valid text may still be empty or padded with white space; the comparison below trims to
    // match.
    return fuzz::is_utf8(text) ? text : "홍길동";
}

void report_reads_back(FuzzedDataProvider& input) {
    // There are 1 to 6 users, and each printer below gets exactly one entry per user at the same
    // index, which the index pairing on 758 and 770 relies on.
    common::UserList users(input.ConsumeIntegralInRange<std::size_t>(1, 6));
    for (common::UserEntry& user : users) user = {utf8_text(input, 40), utf8_text(input, 40)};
    // Both times are set only because the report needs them; nothing reads them back or compares
    // them.
    automation::RunReport report{.started = std::chrono::system_clock::now(),
                                 .ended = std::chrono::system_clock::now()};
    report.printers.resize(input.ConsumeIntegralInRange<std::size_t>(1, 3));
    for (automation::PrinterOutcome& printer : report.printers) {
        printer.ip = utf8_text(input, 24);
        printer.result = input.PickValueInArray({PrinterResult::completed, PrinterResult::failed,
                                                 PrinterResult::stopped, PrinterResult::not_started});
        // These two fields may be any bytes, since nothing reads them back and compares them.
        printer.failure = input.ConsumeRandomLengthString(40);
        printer.gave_up = input.ConsumeRandomLengthString(40);
        for (std::size_t i = 0; i < users.size(); ++i) {
            printer.entries.push_back(
                {input.PickValueInArray({EntryResult::registered, EntryResult::skipped, EntryResult::failed,
                                         EntryResult::unknown, EntryResult::not_attempted}),
                 input.ConsumeRandomLengthString(40)});
        }
    }

    const std::string json = cli::report_json(report, users);
    const Read read = cli::read_previous_report(fuzz::file_holding(json, "written.json"));
    const auto* printers = std::get_if<std::vector<cli::OnPrinter>>(&read);
    // require aborts on a null pointer, so the dereference below is reached only after a
    // successful read.
    fuzz::require(printers != nullptr, "a report this program wrote reads back", json);
    fuzz::require(printers->size() == report.printers.size(), "every printer comes back", json);
    for (std::size_t p = 0; p < printers->size(); ++p) {
        const cli::OnPrinter& on = (*printers)[p];
        fuzz::require(on.address == report.printers[p].ip, "a printer's address comes back", json);
        // Only registered or skipped entries count as being on the printer, trimmed and kept in
        // the users' order. With users A and B whose entries are registered and failed, only A,
        // trimmed, is expected.
        common::UserList expected;
        for (std::size_t i = 0; i < users.size(); ++i) {
            const EntryResult result = report.printers[p].entries[i].result;
            if (result == EntryResult::registered || result == EntryResult::skipped)
                expected.push_back({common::trim(users[i].name), common::trim(users[i].email)});
        }
        fuzz::require(on.people == expected, "the people on a printer come back, and no one else", json);
    }
    // The same people on the same printers are skipped in the next run.
    std::vector<std::string> addresses;
    for (const automation::PrinterOutcome& printer : report.printers) addresses.push_back(printer.ip);
    // The rows follow the addresses and the columns follow the users, so skip[p][i] lines up with
    // entries[i] of printer p.
    const std::vector<std::vector<bool>> skip = cli::skip_registered(*printers, addresses, users);
    for (std::size_t p = 0; p < addresses.size(); ++p) {
        for (std::size_t i = 0; i < users.size(); ++i) {
            const EntryResult result = report.printers[p].entries[i].result;
            if (result == EntryResult::registered || result == EntryResult::skipped)
                fuzz::require(skip[p][i], "whoever is on a printer is skipped there next time", json);
        }
    }
}

}  // namespace

// The same bytes serve twice: first as a raw report file, then as the source of choices for a
// report this program writes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reads_any_file(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider input(data, size);
    report_reads_back(input);
    return 0;
}

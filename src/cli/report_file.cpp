/*
 * Writes a run report as JSON for scripts and reads such a report back, so that a later run can
 * skip people already on a printer. report_json walks each printer's outcome and each entry's
 * result, naming every enum value as a fixed string. read_previous_report checks the file's size
 * and its "program" marker, then on_printers keeps only the registered or skipped entries for each
 * address. skip_registered matches those against the current printers and people. The strings that
 * result_name writes are the ones on_printers looks for, so renaming one side breaks skipping.
 */
#include "cli/report_file.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/local_time.h"
#include "common/text.h"
#include "common/version.h"
#include "user_list/csv_file.h"
#include "user_list/email_key.h"

namespace cli {

namespace {

using automation::EntryResult;
using automation::PrinterResult;

// A printer that never started is written as stopped, the same as one stopped midway.
const char* outcome_name(PrinterResult result) {
    switch (result) {
        case PrinterResult::completed:
            return "completed";
        case PrinterResult::failed:
            return "failed";
        case PrinterResult::stopped:
        case PrinterResult::not_started:
            break;
    }
    return "stopped";
}

// "registered" and "skipped" must stay as on_printers spells them, or a later --skip-registered
// finds nobody.
const char* result_name(EntryResult result) {
    switch (result) {
        case EntryResult::registered:
            return "registered";
        case EntryResult::failed:
            return "failed";
        case EntryResult::unknown:
            return "unknown";
        case EntryResult::skipped:
            return "skipped";
        case EntryResult::not_attempted:
            break;
    }
    return "not_attempted";
}

// Names compare after trimming and e-mails through email_key; this decides whom a later run skips.
bool same_person(const common::UserEntry& a, const common::UserEntry& b) {
    return common::trim(a.name) == common::trim(b.name) &&
           user_list::email_key(a.email) == user_list::email_key(b.email);
}

// A missing key or a value of the wrong type throws nlohmann::json's exception, which
// read_previous_report turns into its "not a report" reason. An address listed twice gives two
// OnPrinter values, which skip_registered combines.
std::vector<OnPrinter> on_printers(const nlohmann::json& report) {
    std::vector<OnPrinter> printers;
    for (const nlohmann::json& printer : report.at("printers")) {
        OnPrinter on{.address = printer.at("address").get<std::string>(), .people = {}};
        for (const nlohmann::json& entry : printer.at("entries")) {
            const std::string result = entry.at("result").get<std::string>();
            // Failed, unknown and not_attempted entries are left out, so a later run tries those
            // people again.
            if (result != "registered" && result != "skipped") continue;
            on.people.push_back({entry.at("name").get<std::string>(), entry.at("email").get<std::string>()});
        }
        printers.push_back(std::move(on));
    }
    return printers;
}

}  // namespace

std::string report_json(const automation::RunReport& report, const common::UserList& users) {
    nlohmann::ordered_json printers = nlohmann::ordered_json::array();
    for (const automation::PrinterOutcome& printer : report.printers) {
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        // Both bounds hold, so an entry with no person and a person with no entry are both left
        // out; row is the index plus one.
        for (std::size_t i = 0; i < printer.entries.size() && i < users.size(); ++i) {
            entries.push_back({{"row", i + 1},
                               {"name", common::trim(users[i].name)},
                               {"email", common::trim(users[i].email)},
                               {"result", result_name(printer.entries[i].result)},
                               {"message", printer.entries[i].message}});
        }
        nlohmann::ordered_json json = {{"address", printer.ip}};
        // An HTTPS printer's certificate as its pages came with it, whoever trusted it.
        if (!printer.certificate.empty()) json["certificate"] = printer.certificate;
        json["outcome"] = outcome_name(printer.result);
        // A failure text on a printer that did not fail is written as empty.
        json["failure"] = printer.result == PrinterResult::failed ? printer.failure : "";
        json["gave_up"] = printer.gave_up;
        json["entries"] = std::move(entries);
        printers.push_back(std::move(json));
    }
    // ordered_json keeps this key order in the output; "program" is the marker that
    // read_previous_report checks.
    const nlohmann::ordered_json json = {{"program", "scan-addressbook-cli"},
                                         {"version", common::program_version()},
                                         {"started", common::iso_local_time(report.started)},
                                         {"ended", common::iso_local_time(report.ended)},
                                         {"printers", std::move(printers)}};
    // Invalid UTF-8 from a page becomes U+FFFD rather than no report at all.
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Every problem becomes one Korean reason that starts with `cannot` and closes its parenthesis; a
// report is refused before it is read when it exceeds the CSV size limit.
std::variant<std::vector<OnPrinter>, std::string> read_previous_report(const std::filesystem::path& path) {
    const std::string cannot = "이전 결과 파일을 읽지 못했습니다: " + common::path_to_utf8(path) + " (";
    std::error_code error;
    // The size is checked before anything is read, so an oversized file is refused without being
    // loaded.
    const auto size = std::filesystem::file_size(path, error);
    if (error) return cannot + error.message() + ")";
    if (size > user_list::csv_size_limit) return cannot + "파일이 너무 큽니다)";
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    // The file stream's state after copying its buffer tells whether opening or reading failed.
    if (!file) return cannot + "읽을 수 없습니다)";
    try {
        const nlohmann::json report = nlohmann::json::parse(bytes.str());
        // value() gives an empty string for a missing "program", which fails the check; a top
        // level that is not an object throws and lands in the catch.
        if (report.value("program", "") != "scan-addressbook-cli")
            return cannot + "scan-addressbook-cli --report 파일이 아닙니다)";
        return on_printers(report);
    } catch (const nlohmann::json::exception&) {
        return cannot + "scan-addressbook-cli --report 파일이 아닙니다)";
    }
}

std::vector<std::vector<bool>> skip_registered(const std::vector<OnPrinter>& before,
                                               const std::vector<std::string>& printers,
                                               const common::UserList& users) {
    // Everything starts false: a printer or person absent from the earlier report is never
    // skipped.
    std::vector<std::vector<bool>> skip(printers.size(), std::vector<bool>(users.size(), false));
    for (std::size_t p = 0; p < printers.size(); ++p) {
        // Addresses must match exactly. Every earlier printer with the same address adds its
        // people to the row, so repeated addresses are OR-ed together.
        for (const OnPrinter& printer : before) {
            if (printer.address != printers[p]) continue;
            for (std::size_t i = 0; i < users.size(); ++i) {
                skip[p][i] =
                    skip[p][i] || std::any_of(printer.people.begin(), printer.people.end(),
                                              [&](const auto& on) { return same_person(on, users[i]); });
            }
        }
    }
    return skip;
}

}  // namespace cli

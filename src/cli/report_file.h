#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "automation/engine.h"
#include "common/user_entry.h"

namespace cli {

// The run's report as a script reads it (--report), and what a later run takes from it to skip
// (--skip-registered).

// One JSON object (UTF-8) with "program", "version", "started" and "ended" (local time, ISO 8601
// with the offset), and "printers", each with "address", for an HTTPS printer "certificate" (its
// SHA-256 fingerprint, "AB:CD:…"), "outcome" (completed, failed, stopped),
// "failure" (empty unless failed) and "gave_up" (why the rest were not tried: the first line of the
// failure that failed three entries in a row, or of the one that found the book full; empty when
// it did not come to that), "entries", each with "row" (from 1, the person's place in the list), "name",
// "email", "result" (registered, failed, unknown, skipped, not_attempted) and "message". Neither the password
// nor the ID is in it: the run's request is not even given.
std::string report_json(const automation::RunReport& report, const common::UserList& users);

// What an earlier report says is on each printer: the entries it lists there as registered, or as
// skipped (on the printer already before that run).
struct OnPrinter {
    std::string address;
    common::UserList people;
};

// The report at `path`, or why it cannot be read (in Korean).
std::variant<std::vector<OnPrinter>, std::string> read_previous_report(const std::filesystem::path& path);

// skip[p][i]: users[i] is on printers[p] by that report. A person is the same when the name is
// the same and the e-mail has the same user_list::email_key; a printer when its address is.
std::vector<std::vector<bool>> skip_registered(const std::vector<OnPrinter>& before,
                                               const std::vector<std::string>& printers,
                                               const common::UserList& users);

}  // namespace cli

#pragma once

#include <chrono>
#include <string>

#include "automation/run_engine.h"
#include "common/user_entry.h"

namespace cli {

// The run's report as a script reads it: one JSON object (UTF-8) with "program", "version",
// "started" and "ended" (local time, ISO 8601 with the offset), and "printers", each with
// "address", "outcome" (completed, failed, stopped), "failure" (empty unless failed) and
// "gave_up" (the cause that failed three entries in a row, after which the rest were not tried;
// empty when it did not come to that), "entries", each with "row" (from 1, the person's place in the list),
// "name", "email", "result" (registered, failed, unknown, skipped, not_attempted) and "message". Neither the
// password nor the ID is in it: the run's request is not even given.
std::string report_json(const automation::RunReport& report, const common::UserList& users);

// "2026-12-17T15:04:05+09:00".
std::string iso_local_time(std::chrono::system_clock::time_point at);

}  // namespace cli

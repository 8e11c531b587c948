/*
 * Builds the run report as JSON for scripts and formats its times. iso_local_time gets the offset
 * from utc_offset_minutes, which compares the UTC and local breakdowns of one instant, and appends
 * it to the local clock text. report_json turns each printer's outcome and each entry's result
 * into fixed strings and stamps the run's start and end with iso_local_time.
 */
#include "cli/report_json.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "common/local_time.h"
#include "common/text.h"
#include "common/version.h"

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

// Every value but the four named ones is written as not_attempted.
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

// Minutes east of UTC at `at`, from the local and the UTC clock faces.
long utc_offset_minutes(std::chrono::system_clock::time_point at) {
    // Both breakdowns come from the same time_t, so their difference is the offset in effect at
    // that instant.
    const std::time_t time = std::chrono::system_clock::to_time_t(at);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &time);
#else
    gmtime_r(&time, &utc);
#endif
    const std::tm local = common::local_time(at);
    // The day difference comes from day-of-year; since offsets are under a day it is -1, 0 or 1.
    long days = local.tm_yday - utc.tm_yday;
    // At New Year the day-of-year jumps, from 364 or 365 back to 0, so the years decide the sign
    // instead. For example, UTC 15:30 on the year's last day against local 00:30 the next day
    // gives days = 1, then 1440 + (0 - 15) * 60 + 0 = 540.
    if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;  // across New Year
    // Same day, local 15:04 against UTC 06:04: 0 * 1440 + 9 * 60 + 0 = 540 minutes, printed as
    // +09:00.
    return days * 1440 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
}

}  // namespace

std::string iso_local_time(std::chrono::system_clock::time_point at) {
    const long offset = utc_offset_minutes(at);
    // A negative offset prints as '-' and its magnitude: -330 gives 330 / 60 = 5 and 330 % 60 =
    // 30, so "-05:30".
    const long magnitude = offset < 0 ? -offset : offset;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return common::local_time_text(at, "%Y-%m-%dT%H:%M:%S") + zone;
}

std::string report_json(const automation::RunReport& report, const common::UserList& users) {
    nlohmann::ordered_json printers = nlohmann::ordered_json::array();
    for (const automation::PrinterOutcome& printer : report.printers) {
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < printer.entries.size() && i < users.size(); ++i) {
            entries.push_back({{"row", i + 1},
                               {"name", common::trim(users[i].name)},
                               {"email", common::trim(users[i].email)},
                               {"result", result_name(printer.entries[i].result)},
                               {"message", printer.entries[i].message}});
        }
        // ordered_json keeps the keys in this order, the order the header lists them in.
        printers.push_back({{"address", printer.ip},
                            {"outcome", outcome_name(printer.result)},
                            {"failure", printer.result == PrinterResult::failed ? printer.failure : ""},
                            {"gave_up", printer.gave_up},
                            {"entries", std::move(entries)}});
    }
    // "program" is the marker that tells a reader this is one of these reports.
    const nlohmann::ordered_json json = {{"program", "scan-addressbook-cli"},
                                         {"version", common::program_version()},
                                         {"started", iso_local_time(report.started)},
                                         {"ended", iso_local_time(report.ended)},
                                         {"printers", std::move(printers)}};
    // Invalid UTF-8 from a page becomes U+FFFD rather than no report at all.
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace cli

#pragma once

#include <optional>
#include <string>
#include <variant>

#include "automation/run_engine.h"
#include "cli/arguments.h"

namespace cli {

// A run the command line asks for, checked as the window checks it, everything but the password.
struct CheckedRun {
    automation::RunRequest request;  // without the password and the events
    std::string warnings;  // the window's "확인" question's list, for standard error; may be empty
};

// The request, or why nothing may start (in Korean): a missing --printer, --id or --csv, a CSV
// file that cannot be read, the window's rules, an unreadable --skip-registered report, a
// duplicate e-mail without --allow-duplicates, a --report or --receipt folder that does not exist,
// a result file that is an input, a --diagnostics folder that does not exist. With --check: the
// printers and the ID only, and no option of a run that sends a list.
std::variant<CheckedRun, std::string> check_run(const RunOptions& options);

}  // namespace cli

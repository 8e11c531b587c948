#pragma once

#include "automation/engine.h"

namespace cli {

enum ExitCode : int {
    success = 0,         // --help, --version, --list-printers: done as asked
    all_registered = 0,  // every entry on every printer (with --check: every printer passed)
    partly_failed = 1,   // some entries or printers failed, the rest done
    bad_usage = 2,       // bad usage or input: nothing started
    timed_out = 3,       // a time-out ended a printer's run, nothing else failed
    other_failure = 4,   // any other failure
    interrupted = 130,   // stopped by Ctrl+C / Ctrl+Break
};

// The code of a run that ran. A stop wins; then everything on every printer is 0. When no printer
// completed, the failures decide: 3 when every one that ended a printer's run was a time-out and
// no other entry failed before it, else 4. When some printer completed, the rest is 1.
ExitCode exit_code_of(const automation::RunReport& report);

}  // namespace cli

#pragma once

#include <optional>
#include <string>
#include <variant>

#include "automation/engine.h"
#include "cli/arguments.h"

namespace cli {

// The run the command line asks for, as the engine takes it: checked as the window checks it, and
// then the password from its source.

struct CheckedRequest {
    automation::RunRequest request;  // without the password and the events
    std::string warnings;  // the window's "확인" question's list, for standard error; may be empty
};

// The request, or why nothing may start (in Korean): a missing --printer, --id or --csv, a CSV
// file that cannot be read, the window's rules, an unreadable --skip-registered report, a
// duplicate e-mail without --allow-duplicates, a --report or --receipt folder that does not exist,
// a result file that is an input, a --diagnostics folder that does not exist. With --check: the
// printers and the ID only, and no option of a run that sends a list.
std::variant<CheckedRequest, std::string> check_request(const RunOptions& options);

struct PasswordRead {
    std::optional<std::string> password;  // empty is a password too, as in the window
    std::string problem;                  // why there is none, in Korean
};

// The administrator's password: the first line of standard input (its line break dropped) when
// `from_stdin`, else the environment variable, else asked for on the console ("관리자 PW: "). The
// variable is gone from this program's environment afterwards, whichever source it came from:
// nothing this program starts inherits it.
PasswordRead read_password(bool from_stdin);

}  // namespace cli

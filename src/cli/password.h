#pragma once

#include <optional>
#include <string>

namespace cli {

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

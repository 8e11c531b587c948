#pragma once

#include <optional>
#include <string>

namespace cli {

inline constexpr const char* password_variable = "SCAN_ADDRESSBOOK_PASSWORD";

struct PasswordRead {
    std::optional<std::string> password;  // empty is a password too, as in the window
    std::string problem;                  // why there is none, in Korean
};

// The administrator's password: the first line of standard input (its line break dropped) when
// `from_stdin`, else the environment variable, else asked for on the console ("관리자 PW: ").
PasswordRead read_password(bool from_stdin);

}  // namespace cli

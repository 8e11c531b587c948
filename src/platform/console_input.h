#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace platform {

// What a console program reads: its standard input a line at a time, a password typed unseen, and
// its environment. POSIX and Windows implementations; read_line is shared (console_input.cpp).

// One line of `in` as its bytes come, without its line break ("\n", "\r\n"); nullopt when the input
// ends before a single byte.
std::optional<std::string> read_line(std::FILE* in);

// Whether standard input is a console (a terminal) that a person types into.
bool stdin_is_console();

// Writes `prompt` to standard error and reads one line from the console without showing what is
// typed; the echo comes back however the reading ends (Ctrl+C included). nullopt when it cannot.
std::optional<std::string> read_hidden_line(const std::string& prompt);

// An environment variable's value as UTF-8; nullopt when it is not set.
std::optional<std::string> environment_variable(const char* name);

// Takes the variable out of this program's environment (and so out of every program it starts).
void remove_environment_variable(const char* name);

}  // namespace platform

#pragma once

// The console program as a script starts it: its arguments, its standard input, its environment,
// and what it wrote to its standard output and error, apart, with its exit code. POSIX only.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli_test {

struct CliCall {
    std::vector<std::string> args;
    std::optional<std::string> input;  // standard input; none: the null device
    // Set (or with nullopt removed) for the program only.
    std::vector<std::pair<std::string, std::optional<std::string>>> env{};
};

struct CliResult {
    int exit_code = -1;  // 128 + the signal for a program a signal ended
    std::string out;
    std::string err;
};

// Runs the program to its end.
CliResult run_cli(const CliCall& call);

// Runs it and, once its standard output holds `trigger`, sends it SIGINT `interrupts` times
// (100 ms apart), as Ctrl+C pressed in its terminal.
CliResult run_cli_interrupted(const CliCall& call, const std::string& trigger, int interrupts);

}  // namespace cli_test

#pragma once

// The console program as a script starts it: its arguments, its standard input, its environment,
// and what it wrote to its standard output and error, apart, with its exit code. POSIX only.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"

namespace cli_test {

struct CliCall {
    std::vector<std::string> args;
    std::optional<std::string> input;  // standard input; none: the null device
    // Set (or with nullopt removed) for the program only.
    std::vector<std::pair<std::string, std::optional<std::string>>> env{};
};

using CliResult = test_support::ProgramResult;

// Runs the program to its end.
CliResult run_cli(const CliCall& call);

// Runs it in a terminal of its own, as a person starts it from a shell: the terminal is its
// standard input (what `call.input` holds is typed there), its process group the terminal's
// foreground group; its output goes to pipes, as before. Once its standard output holds
// `trigger`, Ctrl+C is typed `presses` times (100 ms apart): the terminal sends SIGINT to its
// whole foreground group, which is the program and whatever it left in its group.
CliResult run_cli_in_terminal(const CliCall& call, const std::string& trigger, int presses);

// Runs it and, once its standard output holds `trigger`, calls `look` with its process id while
// it goes on (its output is read again once `look` returns).
CliResult run_cli_watched(const CliCall& call, const std::string& trigger,
                          const std::function<void(long pid)>& look);

}  // namespace cli_test

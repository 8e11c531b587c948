#pragma once

// A program of ours run to its end as a script or a person starts it, its standard output and
// error read apart. POSIX only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct ProgramCall {
    std::filesystem::path program;
    std::vector<std::string> args;
    std::optional<std::string> input;  // standard input; none: the null device
    // Set (or with nullopt removed) for the program only.
    std::vector<std::pair<std::string, std::optional<std::string>>> env{};
    // Started from a shell in a terminal: a session of its own whose controlling terminal is a
    // new pseudo-terminal, which is its standard input (`input` is typed there) and whose
    // foreground process group is the program's. Its output still goes to pipes.
    bool in_terminal = false;
};

struct ProgramResult {
    int exit_code = -1;  // 128 + the signal for a program a signal ended
    std::string out;
    std::string err;
};

// Runs it to its end. Once its standard output first holds `trigger`, `at_trigger` is called
// with its process id and the terminal's master side (-1 without one); its output is read on
// once that returns.
ProgramResult run_program(const ProgramCall& call, const std::string& trigger = {},
                          const std::function<void(long pid, int terminal)>& at_trigger = nullptr);

// Types Ctrl+C into the terminal `presses` times, 100 ms apart: the terminal itself sends SIGINT
// to its whole foreground process group, as it does for a person.
void type_ctrl_c(int terminal, int presses);

}  // namespace test_support

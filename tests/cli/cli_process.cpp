/*
 * Maps a CliCall onto test_support::run_program for the built console program. run_cli runs it to
 * its end with pipes. run_cli_in_terminal gives it a terminal and types Ctrl+C once `trigger`
 * shows. run_cli_watched hands its process id to the caller's `look` at that point instead.
 */
#include "cli_process.h"

namespace cli_test {

namespace {

test_support::ProgramCall program_call(const CliCall& call, bool in_terminal) {
    return {.program = CLI_PROGRAM,
            .args = call.args,
            .input = call.input,
            .env = call.env,
            .in_terminal = in_terminal};
}

}  // namespace

CliResult run_cli(const CliCall& call) { return test_support::run_program(program_call(call, false)); }

CliResult run_cli_in_terminal(const CliCall& call, const std::string& trigger, int presses) {
    // The callback gets the process id and the terminal; only the terminal is used here, to type
    // the presses.
    return test_support::run_program(program_call(call, true), trigger, [presses](long, int terminal) {
        test_support::type_ctrl_c(terminal, presses);
    });
}

CliResult run_cli_watched(const CliCall& call, const std::string& trigger,
                          const std::function<void(long pid)>& look) {
    return test_support::run_program(program_call(call, false), trigger,
                                     [&look](long pid, int) { look(pid); });
}

}  // namespace cli_test

#include "cli/command_line.h"
#include "cli/program.h"
#include "platform/running_mark.h"

int main(int argc, char** argv) {
    // The installer waits for the program to end rather than replace its files under it.
    [[maybe_unused]] const platform::RunningMark running;
    return cli::run_program(cli::program_arguments(argc, argv));
}

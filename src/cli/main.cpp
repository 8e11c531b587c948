#include "cli/program.h"
#include "platform/program_arguments.h"
#include "platform/running_mark.h"

int main(int argc, char** argv) {
    // The installer waits for the program to end rather than replace its files under it.
    [[maybe_unused]] const platform::RunningMark running;
    return cli::run_program(platform::program_arguments(argc, argv));
}

#include "cli/command_line.h"
#include "cli/program.h"

int main(int argc, char** argv) { return cli::run_program(cli::program_arguments(argc, argv)); }

#pragma once

#include <string>
#include <vector>

namespace cli {

// The whole console program over its arguments (without its name); returns the exit code.
int run_program(const std::vector<std::string>& args);

}  // namespace cli

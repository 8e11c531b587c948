// The printer-sim command line: one flag per Model field, and where to listen.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "printer_sim/printer_sim.h"

namespace printer_sim {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CliOptions {
    Model model;
    int port = 8080;
    bool help = false;
};

// args without the program name; "--flag value" and "--flag=value" both work. Throws UsageError.
CliOptions parse_cli(const std::vector<std::string>& args);
std::string usage_text();

}  // namespace printer_sim

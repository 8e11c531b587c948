#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments without its name, as UTF-8 (on Windows from the UTF-16 command line,
// whatever the ANSI code page would have made of a Hangul file name).
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace platform

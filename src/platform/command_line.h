#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One argument quoted so that CommandLineToArgvW (and the MSVC runtime) reads it back unchanged:
// backslashes are doubled only where they precede a quote, quotes are escaped.
std::string quote_windows_argument(std::string_view arg);

// The whole command line for CreateProcessW. The program is parsed by other rules (no escapes at
// all), so it is always put in quotes; a path cannot contain a quote.
std::string windows_command_line(std::string_view program, const std::vector<std::string>& args);

}  // namespace platform

/*
 * Builds a Windows command line: the program always in quotes, then each argument quoted on its
 * own, separated by spaces.
 */
#include "platform/command_line.h"

namespace platform {

std::string quote_windows_argument(std::string_view arg) {
    // An empty argument still gets quotes, or it would vanish from the line.
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            // E.g. a\"b: the held backslash meets a quote, so 2*1+1 = 3 go out before it, giving
            // "a\\\"b".
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote makes trailing backslashes special too.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::string windows_command_line(std::string_view program, const std::vector<std::string>& args) {
    std::string line = "\"";
    line += program;
    line += '"';
    for (const auto& arg : args) {
        line += ' ';
        line += quote_windows_argument(arg);
    }
    return line;
}

}  // namespace platform

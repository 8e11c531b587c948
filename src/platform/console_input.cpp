/*
 * Reads one line a byte at a time; `any` tells an empty line from input that ended before any
 * byte.
 */
#include "platform/console_input.h"

namespace platform {

std::optional<std::string> read_line(std::FILE* in) {
    std::string line;
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace platform

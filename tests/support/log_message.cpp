/*
 * Strips the "[HH:MM:SS] " time stamps from a run log line by line, and builds the text one
 * printer's log writes by putting "[ip] " before each line.
 */
#include "support/log_message.h"

namespace test_support {

namespace {

bool is_time_stamp(const std::string& line) {
    // A '0' in the shape stands for any digit and every other character must match exactly; sizeof
    // counts the NUL, hence the minus one for 11 characters.
    static constexpr char shape[] = "[00:00:00] ";
    if (line.size() < sizeof shape - 1) return false;
    for (std::size_t i = 0; i < sizeof shape - 1; ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == '0' ? !digit : line[i] != shape[i]) return false;
    }
    return true;
}

}  // namespace

std::string log_message(const std::string& line) {
    std::string message;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find('\n', start);
        // With npos the substring runs to the end: "[12:00:01] a\nb" comes back as "a\nb".
        const std::string one = line.substr(start, end == std::string::npos ? end : end - start);
        message += is_time_stamp(one) ? one.substr(sizeof "[00:00:00] " - 1) : one;
        if (end == std::string::npos) return message;
        message += '\n';
        start = end + 1;
    }
}

std::string of_printer(const std::string& ip, const std::string& message) {
    std::string lines = "[" + ip + "] ";
    for (char c : message) lines += c == '\n' ? "\n[" + ip + "] " : std::string(1, c);
    return lines;
}

}  // namespace test_support

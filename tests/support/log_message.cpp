#include "support/log_message.h"

namespace test_support {

namespace {

bool is_time_stamp(const std::string& line) {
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
    return is_time_stamp(line) ? line.substr(sizeof "[00:00:00] " - 1) : line;
}

}  // namespace test_support

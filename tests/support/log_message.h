#pragma once

#include <string>

namespace test_support {

// A run-log line as a user reads it: the message without its "[HH:MM:SS] " time stamp. A line
// without one comes back whole, so that a test comparing it shows what was written.
std::string log_message(const std::string& line);

}  // namespace test_support

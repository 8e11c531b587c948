#pragma once

#include <string>

namespace test_support {

// A run-log line as a user reads it: the message without its "[HH:MM:SS] " time stamps (one
// before each of its lines). A line without one comes back whole, so that a test comparing it
// shows what was written.
std::string log_message(const std::string& line);

// A message as the log of one printer among several writes it: each of its lines after "[{ip}] ".
std::string of_printer(const std::string& ip, const std::string& message);

}  // namespace test_support

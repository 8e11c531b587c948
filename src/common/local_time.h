#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace common {

// `at` on this PC's clock face.
std::tm local_time(std::chrono::system_clock::time_point at);

// `at` in local time as strftime writes it with `format`, e.g. "%Y-%m-%d %H:%M:%S".
std::string local_time_text(std::chrono::system_clock::time_point at, const char* format);

// `at` in local time, ISO 8601 with the offset from UTC: "2026-12-17T15:04:05+09:00".
std::string iso_local_time(std::chrono::system_clock::time_point at);

}  // namespace common

#include "common/local_time.h"

#include <cstdio>

namespace common {

namespace {

// Minutes east of UTC at `at`, from the local and the UTC clock faces.
long utc_offset_minutes(std::chrono::system_clock::time_point at) {
    const std::time_t time = std::chrono::system_clock::to_time_t(at);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &time);
#else
    gmtime_r(&time, &utc);
#endif
    const std::tm local = local_time(at);
    long days = local.tm_yday - utc.tm_yday;
    if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;  // across New Year
    return days * 1440 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
}

}  // namespace

std::tm local_time(std::chrono::system_clock::time_point at) {
    const std::time_t time = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &time);
#else
    localtime_r(&time, &tm);
#endif
    return tm;
}

std::string local_time_text(std::chrono::system_clock::time_point at, const char* format) {
    const std::tm tm = local_time(at);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, format, &tm);
    return std::string(text, length);
}

std::string iso_local_time(std::chrono::system_clock::time_point at) {
    const long offset = utc_offset_minutes(at);
    const long magnitude = offset < 0 ? -offset : offset;
    char zone[48];  // room for any two longs, though an offset is at most 18 hours
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return local_time_text(at, "%Y-%m-%dT%H:%M:%S") + zone;
}

}  // namespace common

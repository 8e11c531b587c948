// Local time as the report writes it, under zones east and west of UTC, across a date line and
// in summer time: the offset follows the clock face it is written beside.
#include "common/local_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "support/named_case.h"

namespace {

using namespace std::chrono;

// TZ for this process until destroyed, as the C runtime reads it.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        set(zone);
    }
    ~ScopedZone() { set(old_ ? old_->c_str() : nullptr); }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    static void set(const char* zone) {
#ifdef _WIN32
        _putenv_s("TZ", zone ? zone : "");
        _tzset();
#else
        if (zone) {
            setenv("TZ", zone, 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
#endif
    }

    std::optional<std::string> old_;
};

struct IsoCase : test_support::NamedCase {
    const char* zone;
    sys_seconds at;
    std::string text;
};

class IsoLocalTime : public testing::TestWithParam<IsoCase> {};

TEST_P(IsoLocalTime, WritesTheLocalClockWithItsOffset) {
    const ScopedZone zone(GetParam().zone);
    EXPECT_EQ(common::iso_local_time(GetParam().at), GetParam().text);
}

constexpr sys_days day(int y, unsigned m, unsigned d) { return sys_days{year{y} / month{m} / d}; }

const IsoCase cases[] = {
    {"korea", "KST-9", day(2026, 12, 17) + 6h + 4min + 5s, "2026-12-17T15:04:05+09:00"},
    {"utc", "UTC0", day(2026, 12, 17) + 6h + 4min + 5s, "2026-12-17T06:04:05+00:00"},
    {"west_by_a_half_hour", "NST+3:30", day(2026, 12, 17) + 6h + 4min + 5s, "2026-12-17T02:34:05-03:30"},
    {"east_into_the_new_year", "KST-9", day(2026, 12, 31) + 20h, "2027-01-01T05:00:00+09:00"},
    {"west_back_into_the_old_year", "NST+3:30", day(2027, 1, 1) + 1h, "2026-12-31T21:30:00-03:30"},
#ifndef _WIN32
    // Windows' C runtime takes no summer-time rule from TZ (Microsoft's applies the United States'
    // dates, Wine's none): there the system's own zone brings it.
    {"summer_time", "EET-2EEST,M3.5.0/3,M10.5.0/4", day(2026, 7, 1) + 9h, "2026-07-01T12:00:00+03:00"},
    {"winter_in_the_same_zone", "EET-2EEST,M3.5.0/3,M10.5.0/4", day(2026, 1, 15) + 9h,
     "2026-01-15T11:00:00+02:00"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Zones, IsoLocalTime, testing::ValuesIn(cases), test_support::case_name);

}  // namespace

// What the run benchmarks read a run by: its log lines as they came, and medians of what they span.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "automation/registration.h"
#include "printer_sim/printer_sim.h"
#include "support/log_message.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// One log line: when it came, and its message without the time stamp.
struct Mark {
    Clock::time_point at;
    std::string message;
};

inline double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A whole run and its log lines: when it began and ended.
struct MarkedRun {
    Clock::time_point start;
    Clock::time_point end;
    std::vector<Mark> marks;
};

// `entries` people ("사용자1", "u1@example.com", …) registered on a fresh simulated printer of
// `model`, headless.
inline MarkedRun marked_run(const printer_sim::Model& model, int entries) {
    printer_sim::Simulator printer(model);
    common::UserList users;
    for (int i = 1; i <= entries; ++i)
        users.push_back({"사용자" + std::to_string(i), "u" + std::to_string(i) + "@example.com"});
    MarkedRun run;
    common::UILogger log([&](const std::string& line) {
        run.marks.push_back({Clock::now(), test_support::log_message(line)});
    });
    run.start = Clock::now();
    automation::run_register(printer.address(), "admin", "", users, false, log);
    run.end = Clock::now();
    return run;
}

}  // namespace bench

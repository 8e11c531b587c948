// Whole-run figures: N entries against the in-process simulated printer, no latency.
// Prints launch, login-to-ready, per-entry median and worst, total, and this process's peak RSS.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "automation/registration.h"
#include "printer_sim/printer_sim.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Mark {
    Clock::time_point at;
    std::string message;
};

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// When the first message starting with `prefix` was logged, from index `from` on.
std::size_t find_mark(const std::vector<Mark>& marks, const std::string& prefix, std::size_t from = 0) {
    for (std::size_t i = from; i < marks.size(); ++i) {
        if (marks[i].message.starts_with(prefix)) return i;
    }
    return marks.size();
}

void run_once(const char* title, const printer_sim::Model& model, int entries) {
    printer_sim::Simulator printer(model);
    common::UserList users;
    for (int i = 1; i <= entries; ++i)
        users.push_back({"사용자" + std::to_string(i), "u" + std::to_string(i) + "@example.com"});

    std::vector<Mark> marks;
    // Messages only: the time stamp prefix "[HH:MM:SS] " is 11 bytes.
    common::UILogger log([&](const std::string& line) { marks.push_back({Clock::now(), line.substr(11)}); });

    const auto start = Clock::now();
    automation::run_register(printer.address(), "admin", "", users, false, log);
    const auto end = Clock::now();

    const std::size_t opened = find_mark(marks, "접속: ");
    const std::size_t ready = find_mark(marks, "✅ ", opened);
    std::vector<double> per_entry;
    std::size_t at = find_mark(marks, "등록 시작: ");
    while (at < marks.size()) {
        const std::size_t next = find_mark(marks, "등록 시작: ", at + 1);
        const std::size_t stop = next < marks.size() ? next : find_mark(marks, "클릭: 로그아웃", at);
        per_entry.push_back(ms_between(marks[at].at, marks[std::min(stop, marks.size() - 1)].at));
        at = next;
    }
    std::sort(per_entry.begin(), per_entry.end());

    std::fprintf(stderr, "%s (%d entries)\n", title, entries);
    std::fprintf(stderr, "  launch (to page opened)   %8.0f ms\n", ms_between(start, marks[opened].at));
    std::fprintf(stderr, "  login to ready list       %8.0f ms\n",
                 ms_between(marks[opened].at, marks[ready].at));
    std::fprintf(stderr, "  per entry, median         %8.0f ms\n", per_entry[per_entry.size() / 2]);
    std::fprintf(stderr, "  per entry, worst          %8.0f ms\n", per_entry.back());
    std::fprintf(stderr, "  total                     %8.0f ms\n", ms_between(start, end));
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 20;
    if (entries <= 0) {
        std::fprintf(stderr, "usage: run_bench [ENTRIES]\n");
        return 2;
    }
    // The run log's stdout copy is not what is measured here.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;

    printer_sim::Model with_extra_page;
    with_extra_page.extra_page = true;
    run_once("model with the extra wizard page", with_extra_page, entries);
    run_once("default model (no extra page: a 2500 ms probe each entry)", {}, entries);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak RSS of this process    %8.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}

// Whole-run figures: N entries against the in-process simulated printer, no latency, on the
// standard model, the model with the extra wizard page and the model whose list only says "완료".
// Prints per model: launch, login to ready list, the readiness check's median, per-entry median
// and worst, the total; then this process's peak RSS.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "marks.h"
#include "printer_sim/models.h"
#include "printer_sim/printer_sim.h"

namespace {

using bench::Clock;
using bench::Mark;
using bench::median;
using bench::ms_between;

// When the first message starting with `prefix` was logged, from index `from` on.
std::size_t find_mark(const std::vector<Mark>& marks, const std::string& prefix, std::size_t from = 0) {
    for (std::size_t i = from; i < marks.size(); ++i) {
        if (marks[i].message.starts_with(prefix)) return i;
    }
    return marks.size();
}

// From "등록 시작" to the next one (the last: to the logout click), the refresh included.
std::vector<double> entry_times(const std::vector<Mark>& marks) {
    std::vector<double> times;
    std::size_t at = find_mark(marks, "등록 시작: ");
    while (at < marks.size()) {
        const std::size_t next = find_mark(marks, "등록 시작: ", at + 1);
        const std::size_t stop = next < marks.size() ? next : find_mark(marks, "클릭: 로그아웃", at);
        times.push_back(ms_between(marks[at].at, marks[std::min(stop, marks.size() - 1)].at));
        at = next;
    }
    return times;
}

// Each wait for the list's readiness, after login and after every refresh: its start to its ✅.
std::vector<double> readiness_times(const std::vector<Mark>& marks) {
    std::vector<double> times;
    for (std::size_t at = find_mark(marks, "대기: 주소록 "); at < marks.size();
         at = find_mark(marks, "대기: 주소록 ", at + 1)) {
        const std::size_t done = find_mark(marks, "✅ ", at);
        if (done < marks.size()) times.push_back(ms_between(marks[at].at, marks[done].at));
    }
    return times;
}

void run_once(const printer_sim::NamedModel& named, int entries) {
    const bench::MarkedRun run = bench::marked_run(named.model, entries);
    const std::vector<Mark>& marks = run.marks;
    const Clock::time_point start = run.start;
    const Clock::time_point end = run.end;

    const std::size_t opened = find_mark(marks, "접속: ");
    const std::size_t ready = find_mark(marks, "✅ ", opened);
    const std::vector<double> per_entry = entry_times(marks);

    std::fprintf(stderr, "%s: %s (%d entries)\n", named.name.c_str(), named.what.c_str(), entries);
    std::fprintf(stderr, "  launch (to page opened)   %8.0f ms\n", ms_between(start, marks[opened].at));
    std::fprintf(stderr, "  login to ready list       %8.0f ms\n",
                 ms_between(marks[opened].at, marks[ready].at));
    std::fprintf(stderr, "  readiness check, median   %8.0f ms\n", median(readiness_times(marks)));
    std::fprintf(stderr, "  per entry, median         %8.0f ms\n", median(per_entry));
    std::fprintf(stderr, "  per entry, worst          %8.0f ms\n",
                 per_entry.empty() ? 0 : *std::max_element(per_entry.begin(), per_entry.end()));
    std::fprintf(stderr, "  total                     %8.0f ms\n", ms_between(start, end));
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 20;
    std::vector<std::string> models(argv + std::min(argc, 2), argv + argc);
    if (models.empty()) models = {"standard", "extra-page", "complete-only"};
    if (entries <= 0) {
        std::fprintf(
            stderr, "usage: run_bench [ENTRIES [MODEL...]]  (models: standard extra-page complete-only …)\n");
        return 2;
    }
    // The run log's stdout copy is not what is measured here.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;

    for (const std::string& name : models) {
        const auto& all = printer_sim::named_models();
        const auto named =
            std::find_if(all.begin(), all.end(), [&](const auto& m) { return m.name == name; });
        if (named == all.end()) {
            std::fprintf(stderr, "run_bench: no printer model named '%s'\n", name.c_str());
            return 2;
        }
        run_once(*named, entries);
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak RSS of this process    %8.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}

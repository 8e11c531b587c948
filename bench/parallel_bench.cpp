// Several printers at once against one: N entries on one simulated printer, then on P printers
// run at once, every simulator answering each request after a fixed latency. Prints both wall
// times and their ratio, and the memory the browsers take: the peak of the summed proportional
// set size (PSS, shared pages split between their sharers) of this process's descendants, for
// one browser and for P, and from those what each further browser costs.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "automation/engine.h"
#include "printer_sim/printer_sim.h"
#include "support/processes.h"

namespace {

using Clock = std::chrono::steady_clock;

long pss_kb(long pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
        if (line.starts_with("Pss:")) return std::atol(line.c_str() + 4);
    return 0;
}

// The summed PSS of every process below this one, in MB.
double descendants_pss_mb() {
    long total = 0;
    for (long pid : test_support::descendants_of(getpid())) total += pss_kb(pid);
    return total / 1024.0;
}

struct Measured {
    double seconds = 0;
    double peak_mb = 0;
    bool all_stored = true;
};

Measured run(std::size_t printer_count, int entries, int latency_ms) {
    printer_sim::Model model;
    model.latency_ms = latency_ms;
    std::vector<std::unique_ptr<printer_sim::Simulator>> printers;
    automation::RunRequest request{.admin_id = "admin", .headful = false, .parallel = printer_count};
    for (std::size_t p = 0; p < printer_count; ++p) {
        printers.push_back(std::make_unique<printer_sim::Simulator>(model));
        request.printers.push_back(printers.back()->address());
    }
    for (int i = 1; i <= entries; ++i)
        request.users.push_back({"사용자" + std::to_string(i), "u" + std::to_string(i) + "@example.com"});

    Measured measured;
    std::atomic<bool> running = true;
    std::thread sampler([&] {
        while (running) {
            measured.peak_mb = std::max(measured.peak_mb, descendants_pss_mb());
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    common::UILogger log([](const std::string&) {});
    const auto start = Clock::now();
    const automation::RunReport report = automation::carry_out(request, log);
    measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    running = false;
    sampler.join();
    for (const auto& printer : printers)
        measured.all_stored &= printer->state().entries.size() == static_cast<std::size_t>(entries);
    measured.all_stored &= report.registered_everywhere();
    return measured;
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 20;
    const int printer_count = argc > 2 ? std::atoi(argv[2]) : 3;
    const int latency_ms = argc > 3 ? std::atoi(argv[3]) : 100;
    if (entries <= 0 || printer_count < 2 || printer_count > 8 || latency_ms < 0) {
        std::fprintf(stderr, "usage: parallel_bench [ENTRIES [PRINTERS (2-8) [LATENCY_MS]]]\n");
        return 2;
    }
    // The run log's stdout copy is not what is measured here.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;

    const Measured one = run(1, entries, latency_ms);
    const Measured several = run(static_cast<std::size_t>(printer_count), entries, latency_ms);

    std::fprintf(stderr, "%d entries, %d ms per request, %u cores\n", entries, latency_ms,
                 std::thread::hardware_concurrency());
    std::fprintf(stderr, "  1 printer                 %8.1f s\n", one.seconds);
    std::fprintf(stderr, "  %d printers at once        %8.1f s  (%.2f x)\n", printer_count, several.seconds,
                 several.seconds / one.seconds);
    std::fprintf(stderr, "  browser PSS, 1 printer    %8.0f MB\n", one.peak_mb);
    std::fprintf(stderr, "  browser PSS, %d printers   %8.0f MB  (%.0f MB each further browser)\n",
                 printer_count, several.peak_mb, (several.peak_mb - one.peak_mb) / (printer_count - 1));
    if (!one.all_stored || !several.all_stored) {
        std::fprintf(stderr, "parallel_bench: not every entry was stored on every printer\n");
        return 1;
    }
    return 0;
}

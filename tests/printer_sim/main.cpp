// printer-sim: the printer simulator as a program, for trying the application by hand and for benchmarks.
#include <csignal>
#include <iostream>

#include "printer_sim/cli.h"
#include "printer_sim/printer_sim.h"

#ifdef _WIN32
#include <atomic>
#include <chrono>
#include <thread>
#else
#include <pthread.h>
#endif

namespace {

#ifdef _WIN32
// Written by the signal handler and polled by wait_for_stop_signal; being atomic, the write is
// seen by the polling loop.
std::atomic<bool> stop_requested{false};

void prepare_stop_signals() {
    auto on_signal = [](int) { stop_requested = true; };
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
}

// Polls every 100 ms, so the program ends within about that long after Ctrl+C or SIGTERM.
void wait_for_stop_signal() {
    while (!stop_requested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}
#else
// The two signals that stop the program. prepare and wait each build the same set from here.
sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Blocked before the server's threads start, so that they inherit the mask and only sigwait sees them.
void prepare_stop_signals() {
    sigset_t set = stop_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void wait_for_stop_signal() {
    sigset_t set = stop_signals();
    int signal = 0;
    // Returns once SIGINT or SIGTERM is pending; because both are blocked, no handler runs and the
    // signal is consumed here.
    sigwait(&set, &signal);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    printer_sim::CliOptions options;
    try {
        // argv[0], the program name, is left out, as parse_cli expects.
        options = printer_sim::parse_cli(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const printer_sim::UsageError& e) {
        std::cerr << "printer-sim: " << e.what() << "\nTry 'printer-sim --help'.\n";
        // Exit codes: 2 for bad usage, 1 for a failure while running, 0 otherwise.
        return 2;
    }
    if (options.help) {
        std::cout << printer_sim::usage_text();
        return 0;
    }
    prepare_stop_signals();
    try {
        printer_sim::Simulator simulator(options.model, options.port);
        // std::endl flushes, so a script reading stdout gets the address as soon as the server is
        // up.
        std::cout << simulator.main_url() << std::endl;
        // The simulator stays alive until a stop signal arrives; leaving the try block ends its
        // lifetime.
        wait_for_stop_signal();
    } catch (const std::exception& e) {
        std::cerr << "printer-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

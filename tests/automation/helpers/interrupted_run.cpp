// Test helper: a registration run against the printer at the address given, which stops dead
// in its first entry, as a program killed there would. Once the entry has started it prints
// "ready <its process id>" on a line of its own (after the run's log lines), then waits to be
// killed.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "automation/engine.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    common::UILogger log;
    automation::RunRequest request{.printers = {argv[1]},
                                   .admin_id = "admin",
                                   .users = {{"홍길동", "hong.gildong@example.com"}},
                                   .headful = false};
    request.events.entry_started = [](std::size_t, std::size_t) {
        std::printf("ready %ld\n", static_cast<long>(getpid()));
        std::fflush(stdout);
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    };
    automation::carry_out(request, log);
    return 1;
}

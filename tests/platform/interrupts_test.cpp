// Ctrl+C as the console delivers it (a signal on POSIX, a console control event on Windows),
// taken as a request instead of the end of the program.
#include "platform/interrupts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace {

using namespace std::chrono_literals;

// What the handler heard, and on which thread.
struct Heard {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> counts;
    std::vector<std::thread::id> threads;

    void record(int count) {
        std::lock_guard lock(mutex);
        counts.push_back(count);
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
    }
    bool wait_for(std::size_t n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 5s, [&] { return counts.size() >= n; });
    }
};

// Ctrl+C as the user presses it.
bool press_ctrl_c() {
#ifdef _WIN32
    if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) return true;
    // The event goes to the processes of a console that takes it, and a test started with its
    // output in pipes may have none (Wine's console for a Unix program takes no events): then
    // it gets a console of its own.
    FreeConsole();
    return AllocConsole() && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
#else
    return raise(SIGINT) == 0;
#endif
}

TEST(InterruptRequests, EachCtrlCIsCountedAndHeardOnAThreadOfItsOwn) {
    Heard heard;
    {
        platform::InterruptRequests interrupts([&](int count) { heard.record(count); });
        EXPECT_FALSE(interrupts.stop_requested());

        ASSERT_TRUE(press_ctrl_c());
        ASSERT_TRUE(heard.wait_for(1));
        EXPECT_TRUE(interrupts.stop_requested());
        ASSERT_TRUE(press_ctrl_c());
        ASSERT_TRUE(heard.wait_for(2));
        EXPECT_EQ(interrupts.count(), 2);
    }
    EXPECT_EQ(heard.counts, (std::vector<int>{1, 2}));
    for (const std::thread::id& thread : heard.threads) EXPECT_NE(thread, std::this_thread::get_id());
}

#ifndef _WIN32
TEST(InterruptRequests, SigtermIsARequestToo) {
    Heard heard;
    platform::InterruptRequests interrupts([&](int count) { heard.record(count); });
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_TRUE(heard.wait_for(1));
    EXPECT_EQ(interrupts.count(), 1);
}

// Its end gives the program back what it had before.
TEST(InterruptRequests, ItsEndRestoresWhatWasThere) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    sigaction(SIGINT, &ignore, &before);
    { platform::InterruptRequests interrupts; }
    struct sigaction after {};
    sigaction(SIGINT, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}
#endif

}  // namespace

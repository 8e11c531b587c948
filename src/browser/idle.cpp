#include "browser/idle.h"

#include <mutex>

#include "browser/protocol/idle_hook.h"

namespace browser {

namespace {
// The one piece of global state the layer keeps: the front end's repaint hook.
std::mutex hook_mutex;
std::function<void()> hook;
}  // namespace

void set_idle_hook(std::function<void()> h) {
    std::lock_guard lock(hook_mutex);
    hook = std::move(h);
}

namespace protocol {

namespace {
constexpr auto idle_interval = std::chrono::milliseconds(30);
// Per thread, so each blocked caller keeps its own rhythm.
thread_local std::chrono::steady_clock::time_point last_run;
}  // namespace

bool idle_hook_due() { return std::chrono::steady_clock::now() >= next_idle_hook_time(); }

std::chrono::steady_clock::time_point next_idle_hook_time() { return last_run + idle_interval; }

void run_idle_hook() {
    last_run = std::chrono::steady_clock::now();
    std::function<void()> h;
    {
        std::lock_guard lock(hook_mutex);
        h = hook;
    }
    if (!h) return;
    // The hook may run while a failed run unwinds (the browser closing in a destructor):
    // whatever it throws must not end the program.
    try {
        h();
    } catch (...) {
    }
}

}  // namespace protocol
}  // namespace browser

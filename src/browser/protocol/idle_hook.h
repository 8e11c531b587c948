#pragma once

#include <chrono>

namespace browser::protocol {

// Runs the front end's idle hook, if any, on the calling thread, and notes when. Never call it
// with a lock held.
void run_idle_hook();
// Whether this thread last ran the hook long enough ago that it is due again (every 30 ms, so
// a blocked caller stays well inside the promised 50 ms).
bool idle_hook_due();
std::chrono::steady_clock::time_point next_idle_hook_time();

}  // namespace browser::protocol

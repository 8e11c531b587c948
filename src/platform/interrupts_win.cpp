#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/interrupts.h"

namespace platform {

namespace {

std::atomic<int> interrupts{0};
// The handler runs on a thread the console starts for each event; the lock keeps the end of an
// InterruptRequests from pulling the handler away under it.
std::mutex handler_mutex;
InterruptRequests::Handler handler;

BOOL WINAPI on_console_event(DWORD event) {
    // Closing the console, logging off and shutting down keep their default: the program ends.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    std::lock_guard lock(handler_mutex);
    const int n = interrupts.fetch_add(1) + 1;
    if (handler) handler(n);
    return TRUE;
}

}  // namespace

InterruptRequests::InterruptRequests(Handler on_interrupt) {
    interrupts = 0;
    {
        std::lock_guard lock(handler_mutex);
        handler = std::move(on_interrupt);
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

InterruptRequests::~InterruptRequests() {
    SetConsoleCtrlHandler(on_console_event, FALSE);
    std::lock_guard lock(handler_mutex);
    handler = nullptr;
}

int InterruptRequests::count() const { return interrupts.load(); }

}  // namespace platform

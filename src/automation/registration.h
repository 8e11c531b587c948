#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/browser_discovery.h"
#include "common/ui_logger.h"
#include "common/user_entry.h"

namespace automation {

// One whole registration run against the printer at `ip` (the host of its URL, a port allowed).
// Returns once every entry is registered and the administrator logged out; any failure ends the
// run and reaches the caller unchanged (browser::TimeoutError stays one).
void run_register(const std::string& ip, const std::string& admin_id, const std::string& admin_pw,
                  const common::UserList& users, bool headful, common::UILogger& log);

// What a caller (the window) follows a run by; every member may be empty. Indexes count from 0
// in `users`. The six-argument run_register runs with none of them.
struct RunEvents {
    std::function<void(std::size_t index)> entry_started;
    // The entry is stored: the wizard is back on the list. A failure of the refresh that follows
    // does not undo that.
    std::function<void(std::size_t index)> entry_registered;
    // Asked before each entry; true ends the run there, logged out and closed, with StopRequested.
    std::function<bool()> stop_requested;
};

// The run ended early because the caller asked it to; not a failure of the printer or the browser.
class StopRequested : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void run_register(const std::string& ip, const std::string& admin_id, const std::string& admin_pw,
                  const common::UserList& users, bool headful, common::UILogger& log,
                  const RunEvents& events);

// run_register over another table of browser candidates than this PC's (for tests).
void run_register_with(const std::vector<SystemBrowser>& candidates, const std::string& ip,
                       const std::string& admin_id, const std::string& admin_pw,
                       const common::UserList& users, bool headful, common::UILogger& log,
                       const RunEvents& events = {});

}  // namespace automation

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/ui_logger.h"
#include "common/user_entry.h"

namespace automation {

struct SystemBrowser {
    std::string kind;  // "edge", "chrome" (or "chromium" on Linux)
    std::filesystem::path path;
};

// The first installed browser of the fixed table; nothing is started.
std::optional<SystemBrowser> find_system_browser();

// One whole registration run against the printer at `ip` (the host of its URL, a port allowed).
// Returns once every entry is registered and the administrator logged out; any failure ends the
// run and reaches the caller unchanged (browser::TimeoutError stays one).
void run_register(const std::string& ip, const std::string& admin_id, const std::string& admin_pw,
                  const common::UserList& users, bool headful, common::UILogger& log);

// run_register over another table of browser candidates than this PC's (for tests).
void run_register_with(const std::vector<SystemBrowser>& candidates, const std::string& ip,
                       const std::string& admin_id, const std::string& admin_pw,
                       const common::UserList& users, bool headful, common::UILogger& log);

}  // namespace automation

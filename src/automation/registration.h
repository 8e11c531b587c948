#pragma once

#include <string>

#include "automation/browser_discovery.h"
#include "common/ui_logger.h"
#include "common/user_entry.h"

namespace automation {

// One whole registration run against the printer at `ip` (the host of its URL, a port allowed):
// the one-printer call into the engine (carry_out with that printer alone). Returns once
// every entry is registered and the administrator logged out; any failure ends the run and
// reaches the caller unchanged (browser::TimeoutError stays one). The run over several printers,
// past failed entries, with a stop and events, is carry_out itself (engine.h).
void run_register(const std::string& ip, const std::string& admin_id, const std::string& admin_pw,
                  const common::UserList& users, bool headful, common::UILogger& log);

}  // namespace automation

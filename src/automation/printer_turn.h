#pragma once

// One printer's turn within a run: carry_out (engine.cpp) gives each printer of the
// request its turn, one after another. Internal to the engine; run_register (registration.h) is
// the one-printer call for the callers outside it.

#include <cstddef>
#include <vector>

#include "automation/browser_discovery.h"
#include "automation/engine.h"
#include "common/ui_logger.h"

namespace automation {

// The whole turn: its own browser, login, entries (entry_sending.h), refreshes, logout and close;
// for a check, the login and the logout alone. Fills `outcome`, whose entries arrive marked
// skipped or not attempted, and never throws: the failure that ends the turn is recorded there
// (PrinterOutcome::fail), with what the page showed when it could be taken. `log` is the turn's
// part of the run log (UILogger's part log): its lines are what a diagnostic keeps.
void run_printer_turn(const RunRequest& request, std::size_t printer,
                      const std::vector<SystemBrowser>& browsers, PrinterOutcome& outcome,
                      common::UILogger& log);

}  // namespace automation

#pragma once

#include <cstddef>
#include <vector>

#include "automation/browser_discovery.h"
#include "automation/run_engine.h"
#include "common/ui_logger.h"

namespace automation {

// One printer's whole run within run_registration, as run_register made it: its own browser,
// login, entries, refreshes, logout and close. Fills `outcome` (whose entries arrive marked
// skipped or not attempted) and never throws: the failure that ends the run is recorded there.
void run_on_printer(const RunRequest& request, std::size_t printer,
                    const std::vector<SystemBrowser>& browsers, PrinterOutcome& outcome,
                    common::UILogger& log);

}  // namespace automation

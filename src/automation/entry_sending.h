#pragma once

// The entries of one printer's turn, sent once the session is logged in: printer_turn.cpp calls
// it. Internal to the engine.

#include <cstddef>

#include "automation/admin_session.h"
#include "automation/engine.h"
#include "common/ui_logger.h"

namespace automation {

// Sends every entry of `outcome` that is not marked skipped, in order, over `session`: fills the
// entry's outcome and calls the request's entry events. False when a stop asked for before an
// entry ended the turn; true once every entry was tried or keep-going gave up on the rest. A
// failure ends the turn and goes on to the caller, unless the request keeps going and the failure
// is one a fresh login may get round (failure_class.h): then the first such failure's diagnostic
// is kept, the session logs in again unless the page shows the list already, and the next entry
// follows, until the same cause (its kind and wording, the entry's own values left out) has failed
// failures_before_giving_up entries in a row, or at once when the printer says its book is full
// (outcome.gave_up).
bool send_entries(const RunRequest& request, std::size_t printer, AdminSession& session,
                  PrinterOutcome& outcome, common::UILogger& log);

}  // namespace automation

#pragma once

// The one door into a run for the front ends: what the window and the console program both do
// when a person asks for a run or a check, so that neither says it its own way. What stays with
// each is how it follows the run (the window: its thread and event loop, its rows and boxes; the
// console program: its interrupts, streams and result files).

#include <functional>
#include <optional>
#include <string>

#include "automation/engine.h"
#include "common/ui_logger.h"

namespace automation {

// What carries a request out: carry_out, or what a window test puts in its place.
using Engine = std::function<RunReport(const RunRequest& request, common::UILogger& log)>;

struct AskedRun {
    // The engine's report, every printer's outcome in it; empty when the run could not start.
    std::optional<RunReport> report{};
    // Why not, as the engine said it (no printers, no users, no browser on this PC) or as a
    // front end's own event handler failed; "" when there is a report.
    std::string not_started{};
};

// Logs the run's start lines (log_run_start), has `engine` carry the request out and, when it
// fails, logs the "could not start" line (error_line) and gives its text. Wipes
// request.admin_pw however it ends: the caller's copy of the password goes with the run.
// A failure that is no std::exception passes on unchanged.
AskedRun run_as_asked(RunRequest& request, common::UILogger& log, const Engine& engine = carry_out);

}  // namespace automation

#pragma once

// What the Run command hands a run, and what the run hands back for its box.

#include <cstddef>
#include <string>
#include <vector>

#include "automation/engine.h"
#include "common/ui_logger.h"
#include "common/user_entry.h"

namespace ui {

// A run as the window asks for it: the engine's request (events and stop aside) and, for each of
// its users, the index in the window's rows that the user came from.
struct RunInput {
    automation::RunRequest request;
    std::vector<std::size_t> rows;
};

enum class BoxKind { info, warning, error };

struct RunOutcome {
    BoxKind kind;
    std::string title;
    std::string text;
};

// How the run ended, as its last log lines and its box say it: with one printer as the Run
// command always has, with several one line per printer.
RunOutcome outcome_of(const RunInput& in, const automation::RunReport& report, common::UILogger& log);

}  // namespace ui

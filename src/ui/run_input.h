#pragma once

// What the Run command hands a run, and what the run hands back for its box.

#include <cstddef>
#include <string>
#include <vector>

#include "automation/run_engine.h"
#include "common/ui_logger.h"
#include "common/user_entry.h"

namespace ui {

struct RunInput {
    std::vector<std::string> printers;
    std::string admin_id;
    std::string admin_pw;
    common::UserList users;
    std::vector<std::size_t> rows;  // the index in App::rows of each user
    bool headful = true;
    bool keep_going = false;
    std::vector<std::vector<bool>> skip;  // skip[p][i]: users[i] is on printers[p] already

    // What the engine is asked for, events and stop aside.
    automation::RunRequest request() const {
        return {.printers = printers,
                .admin_id = admin_id,
                .admin_pw = admin_pw,
                .users = users,
                .headful = headful,
                .keep_going = keep_going,
                .skip = skip};
    }
    bool skips(std::size_t p, std::size_t i) const { return request().skips(p, i); }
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

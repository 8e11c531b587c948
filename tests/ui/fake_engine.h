#pragma once

#include <cstddef>
#include <functional>

#include "automation/engine.h"
#include "common/ui_logger.h"

namespace ui_test {

// What the window hands the engine, as a stand-in for the engine sees it.
struct RunContext {
    const automation::RunRequest& request;
    common::UILogger& log;
};

// What happens on the stand-in's printers; every member may be empty, and any may throw, as the
// printer's pages would fail.
struct FakePrinters {
    // Before the entries: a failure here ends the printer's run before any entry (a refused login).
    std::function<void(std::size_t printer)> login{};
    // During the entry: a failure fails the entry.
    std::function<void(std::size_t printer, std::size_t entry)> entry{};
    // Whether a failure of the entry came after its "확인" click (it may be stored then).
    std::function<bool(std::size_t printer, std::size_t entry)> after_confirm{};
    // After the entry was stored (the refresh): a failure ends the printer's run.
    std::function<void(std::size_t printer, std::size_t entry)> after_entry{};
};

// A stand-in for automation::carry_out that keeps its promises to the window: the
// printers in turn, the skipped entries left out, a stop asked before each entry (and before
// each printer after the first) that ends the run as the engine's does, with its log line;
// each entry started, then finished registered or failed; past a failed entry only with
// keep_going; the printer's failure in its outcome, never thrown.
automation::RunReport fake_engine(const RunContext& run, const FakePrinters& printers = {});

}  // namespace ui_test

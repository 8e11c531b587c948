#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "automation/asked_run.h"

namespace ui {

// What the window calls outside itself. Tests replace these before the window is built. The system's
// file dialogs open in the folder each was last used in (App fills in the empty choosers with
// them: file_dialogs.h).
struct AppSeams {
    using Discover = std::function<std::vector<std::string>()>;
    // The engine behind automation's door (run_as_asked): a stand-in put here still has the door
    // log its start lines and its "could not start" line in the window.
    using Engine = automation::Engine;
    using Box = std::function<void(const std::string& title, const std::string& text)>;
    // Asks, offering `buttons` in order with `default_button` preselected, and gives the button
    // pressed; Escape or closing the box presses the last.
    using Ask = std::function<std::string(const std::string& title, const std::string& text,
                                          const std::vector<std::string>& buttons,
                                          const std::string& default_button)>;
    // The file the user picked to open (a UTF-8 path), or "" when the choice was cancelled.
    using ChooseFile = std::function<std::string()>;
    // The file the user picked to save into, offered `default_name` first; "" when cancelled.
    using ChooseSaveFile = std::function<std::string(const std::string& default_name)>;
    // The printers ticked among `offered` (those of `ticked` first ticked), in the order shown;
    // nothing when the choice was cancelled.
    using ChoosePrinters = std::function<std::optional<std::vector<std::string>>(
        const std::vector<std::string>& offered, const std::vector<std::string>& ticked)>;

    Discover discover_printers;             // empty: the PC's printer ports
    Engine engine;                          // empty: automation::carry_out
    Box show_error;                         // empty: a modal error box on the window
    Box show_warning;                       // empty: a modal warning box on the window
    Box show_info;                          // empty: a modal information box on the window
    Ask ask;                                // empty: a modal question box on the window
    ChooseFile choose_csv_file;             // empty: the system's file dialog
    ChooseSaveFile choose_receipt_file;     // empty: the system's file dialog
    ChooseSaveFile choose_diagnostic_file;  // empty: the system's file dialog
    ChoosePrinters choose_printers;         // empty: the "프린터 선택" dialog
};

}  // namespace ui

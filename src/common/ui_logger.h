#pragma once

#include <functional>
#include <string>

namespace common {

// The run log: the one channel for progress, warnings, failures and debug dumps.
// Every line goes to standard output and, when a pane is attached, to the window's console.
class UILogger {
public:
    using Pane = std::function<void(const std::string& line)>;  // where a line goes besides stdout

    explicit UILogger(Pane t = nullptr);

    // Writes "[HH:MM:SS] msg" (local time) to stdout, UTF-8 and flushed, then to the pane; control
    // and bidi characters and invalid UTF-8 in `msg` as outside_text shows them.
    // A failing pane is never the caller's problem: its errors are swallowed.
    void log(const std::string& msg);

private:
    Pane t_;
};

// "[HH:MM:SS] msg" for the current local time.
std::string format_log_line(const std::string& msg);

}  // namespace common

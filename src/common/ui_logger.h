#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace common {

// The run log: the one channel for progress, warnings, failures and debug dumps.
// Every line goes to standard output and, when a pane is attached, to the window's console.
class UILogger {
public:
    // Where a message's lines go besides stdout: together, each stamped, joined by "\n".
    using Pane = std::function<void(const std::string& line)>;

    explicit UILogger(Pane t = nullptr);
    // The log of one part of a run (one printer's): its lines go on to `upstream`'s standard
    // output and pane whole, as "[HH:MM:SS] [{tag}] msg" when `tag` is not empty (each line of
    // the message so), and are kept (lines()), for what the run files about that part.
    UILogger(UILogger& upstream, std::string tag);
    UILogger(UILogger&&) = default;
    UILogger& operator=(UILogger&&) = default;

    // Writes "[HH:MM:SS] msg" (local time) to stdout, UTF-8 and flushed, then to the pane; a
    // message of several lines as as many lines, each with its stamp. Control and invisible
    // characters and invalid UTF-8 in `msg` as shown_text shows them. Thread-safe: the lines of
    // several threads never mix.
    // A failing pane is never the caller's problem: its errors are swallowed.
    void log(const std::string& msg);

    // The lines a part's log has written so far, in order; empty for any other log.
    std::vector<std::string> lines() const;

    // No line is written from now on, by this log or a part of it: for a program about to end at
    // once, whose dying run would only say what its end caused.
    void close();

private:
    void write(const std::string& line);

    struct Written {
        std::mutex mutex;
        std::vector<std::string> kept;
        bool closed = false;
    };

    Pane t_;
    UILogger* upstream_ = nullptr;
    std::string tag_;
    std::unique_ptr<Written> written_ = std::make_unique<Written>();
};

// "[HH:MM:SS] msg" for the current local time, the stamp before each line of `msg`.
std::string format_log_line(const std::string& msg);

}  // namespace common

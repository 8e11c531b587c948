#include "common/ui_logger.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "common/local_time.h"
#include "common/outside_text.h"

namespace common {

namespace {

// `prefix` before each line of `msg`.
std::string before_each_line(const std::string& prefix, const std::string& msg) {
    std::string lines = prefix;
    for (char c : msg) {
        lines += c;
        if (c == '\n') lines += prefix;
    }
    return lines;
}

}  // namespace

std::string format_log_line(const std::string& msg) {
    const std::tm tm = local_time(std::chrono::system_clock::now());
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d] ", tm.tm_hour, tm.tm_min, tm.tm_sec);
    // Each line its stamp: a reader of "[HH:MM:SS] msg" lines never meets a bare one.
    return before_each_line(stamp, msg);
}

UILogger::UILogger(Pane t) : t_(std::move(t)) {}

UILogger::UILogger(UILogger& upstream, std::string tag) : upstream_(&upstream), tag_(std::move(tag)) {}

void UILogger::log(const std::string& msg) {
    // The last guard before a terminal: whatever outside text a message carries unfiltered shows
    // no control or invisible character; what was filtered where it came in passes unchanged.
    const std::string shown = shown_text(msg, LineBreaks::keep);
    const std::string line =
        format_log_line(tag_.empty() ? shown : before_each_line("[" + tag_ + "] ", shown));
    if (upstream_) {
        {
            std::lock_guard lock(written_->mutex);
            written_->kept.push_back(line);
        }
        upstream_->write(line);
        return;
    }
    write(line);
}

void UILogger::write(const std::string& line) {
    if (upstream_) return upstream_->write(line);  // a part's part: the run's own log writes it
    {
        std::lock_guard lock(written_->mutex);
        if (written_->closed) return;
        // Raw bytes: the text is already UTF-8 and must not pass through a locale conversion.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    // Outside the lock: the window's pane takes pending events, and one of them may log.
    if (!t_) return;
    try {
        t_(line);
    } catch (...) {
    }
}

void UILogger::close() {
    if (upstream_) return upstream_->close();
    std::lock_guard lock(written_->mutex);
    written_->closed = true;
}

std::vector<std::string> UILogger::lines() const {
    std::lock_guard lock(written_->mutex);
    return written_->kept;
}

}  // namespace common

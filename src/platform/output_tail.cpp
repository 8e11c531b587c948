#include "platform/output_tail.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/text_decoding.h"

namespace platform {

struct OutputTail::State {
    std::size_t max_lines;
    std::size_t max_bytes;
    std::mutex mutex;
    std::condition_variable ended_cv;
    std::string kept;  // the end of the output, from the start of a line where it could be cut there
    bool ended = false;

    void keep(const char* data, std::size_t size) {
        std::lock_guard lock(mutex);
        kept.append(data, size);
        // Cut only now and then, so a chatty program costs a copy per max_bytes, not per write.
        if (kept.size() <= 2 * max_bytes) return;
        std::size_t cut = kept.size() - max_bytes;
        if (const std::size_t line = kept.find('\n', cut); line != std::string::npos) cut = line + 1;
        kept.erase(0, cut);
    }
};

namespace {

void drain(const std::shared_ptr<OutputTail::State>& state, PipeEnd pipe) {
    char chunk[4096];
    try {
        while (const std::size_t n = pipe.read_some(chunk, sizeof chunk)) state->keep(chunk, n);
    } catch (...) {
        // A broken pipe ends the output as its end would.
    }
    std::lock_guard lock(state->mutex);
    state->ended = true;
    state->ended_cv.notify_all();
}

std::string last_lines(const std::string& bytes, std::size_t max_lines, std::size_t max_bytes) {
    std::vector<std::string> lines;
    std::size_t begin = bytes.size() > max_bytes ? bytes.size() - max_bytes : 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        begin = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string text;
    for (std::size_t i = lines.size() > max_lines ? lines.size() - max_lines : 0; i < lines.size(); ++i) {
        if (!text.empty()) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace

OutputTail::OutputTail(PipeEnd from_program, std::size_t max_lines, std::size_t max_bytes)
    : state_(std::make_shared<State>()) {
    state_->max_lines = max_lines;
    state_->max_bytes = max_bytes;
    // Detached: it holds the state and the pipe itself and ends with the output.
    std::thread(drain, state_, std::move(from_program)).detach();
}

std::string OutputTail::text(std::chrono::milliseconds grace) const {
    if (!state_) return {};
    std::unique_lock lock(state_->mutex);
    state_->ended_cv.wait_for(lock, grace, [&] { return state_->ended; });
    const std::string lines = last_lines(state_->kept, state_->max_lines, state_->max_bytes);
    lock.unlock();
    return decode_korean_text(lines).value_or(drop_invalid_utf8(lines));
}

}  // namespace platform

/*
 * Reads and writes JSON messages, each ended by a NUL byte, over a platform pipe: next returns one
 * parsed message per call from pending_, reading more in 4096-byte chunks until a NUL arrives, and
 * send appends the terminator.
 */
#include "support/devtools_messages.h"

namespace test_support {

std::optional<nlohmann::json> MessageReader::next() {
    for (;;) {
        const std::size_t end = pending_.find('\0');
        if (end != std::string::npos) {
            // nlohmann::json::parse throws on malformed text.
            auto message = nlohmann::json::parse(pending_.substr(0, end));
            pending_.erase(0, end + 1);
            return message;
        }
        char buffer[4096];
        const std::size_t n = from_.read_some(buffer, sizeof buffer);
        // End of stream gives nullopt, and bytes after the last NUL stay unparsed.
        if (n == 0) return std::nullopt;
        pending_.append(buffer, n);
    }
}

void send(platform::PipeEnd& to, const nlohmann::json& message) { to.write_all(message.dump() + '\0'); }

}  // namespace test_support

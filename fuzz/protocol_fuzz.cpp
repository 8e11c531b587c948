// The protocol reader (browser/protocol/connection.h): what the browser writes on its pipe, read
// as it arrives, over a real pipe and without a browser. Whatever the bytes (truncated, not UTF-8,
// beyond the size limit) and however the pipe splits them (short inputs at every byte), the
// connection answers the same: the same events reach the same handlers, each waiting command gets
// the same answer, and once the stream ends every command left fails at once, never at its
// time-out.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "browser/errors.h"
#include "browser/protocol/connection.h"
#include "fuzz_support.h"
#include "platform/pipe.h"

namespace {

using browser::protocol::Connection;
using nlohmann::json;

// Inputs up to this long are also fed one byte at a time (a longer one costs more than it
// finds: its pieces split it elsewhere at each run).
constexpr std::size_t bytewise_limit = 160;
// Far past the reader's limit (32 MB) and without a message's end, for the few inputs that ask.
constexpr std::size_t flood_size = 33 * 1024 * 1024;
// The commands waiting when the bytes arrive, ids 1 to 3.
constexpr int waiting_commands = 3;

// What the connection made of a stream, in the order it happened.
struct Outcome {
    std::vector<std::string> events;   // session, method, params
    std::vector<std::string> answers;  // per waiting command
    bool operator==(const Outcome&) const = default;
};

std::string text_of(const Outcome& outcome) {
    std::string text;
    for (const std::string& line : outcome.events) text += "event " + line + "\n";
    for (const std::string& line : outcome.answers) text += "answer " + line + "\n";
    return text;
}

// Writes `bytes` as far as the reader takes them; stops when it has given up reading.
void feed(int pipe, std::string_view bytes, const Connection& connection) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(pipe, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (errno == EAGAIN && !connection.closed()) {
            std::this_thread::yield();
        } else if (errno != EINTR) {
            return;
        }
    }
}

// Until the reader has taken everything written so far, so that the next write arrives in a read
// of its own.
void wait_until_read(int pipe, const Connection& connection) {
    for (int pending = 1; !connection.closed() && ioctl(pipe, FIONREAD, &pending) == 0 && pending > 0;)
        std::this_thread::yield();
}

std::string answer_of(Connection& connection, const std::shared_ptr<Connection::Reply>& reply) {
    try {
        const json result = connection.await(reply, browser::protocol::Deadline::in(60000, "answer"));
        return "result " + result.dump();
    } catch (const browser::protocol::ProtocolError& e) {
        return "refused " + std::to_string(static_cast<int>(e.kind())) + " " + e.message();
    } catch (const browser::TimeoutError& e) {
        fuzz::broken("a command left when the stream ended fails at once, not at its time-out", e.what());
    } catch (const browser::Error& e) {
        fuzz::require(e.kind() == browser::ErrorKind::closed || e.kind() == browser::ErrorKind::protocol,
                      "an ended stream fails what waits as closed, or as a protocol failure", e.what());
        return "ended " + std::to_string(static_cast<int>(e.kind())) + " " + e.what();
    }
}

// The stream fed in the given pieces (each written once the last was read), then its end.
Outcome read_in_pieces(const std::string& stream, const std::vector<std::size_t>& pieces) {
    platform::Pipe commands = platform::make_pipe();
    platform::Pipe browser_output = platform::make_pipe();
    Outcome outcome;
    std::mutex events_mutex;
    Connection connection(std::move(commands.write), std::move(browser_output.read));
    for (const char* session : {"", "page"}) {
        connection.on_events(session, [&, session](const std::string& method, const json& params) {
            // dump() throws for text that is not UTF-8: nothing of the kind may reach a handler.
            std::string line = std::string(session) + " " + method + " " + params.dump();
            std::lock_guard lock(events_mutex);
            outcome.events.push_back(std::move(line));
        });
    }
    std::vector<std::shared_ptr<Connection::Reply>> replies;
    for (int i = 0; i < waiting_commands; ++i)
        replies.push_back(connection.start("Fuzz.wait", json::object()));

    // Without blocking: a reader that gave up on an oversized message reads no further.
    const int pipe = browser_output.write.native();
    fcntl(pipe, F_SETFL, fcntl(pipe, F_GETFL) | O_NONBLOCK);
    std::size_t at = 0;
    for (const std::size_t piece : pieces) {
        feed(pipe, std::string_view(stream).substr(at, piece), connection);
        at = std::min(stream.size(), at + piece);
        wait_until_read(pipe, connection);
    }
    feed(pipe, std::string_view(stream).substr(at), connection);
    browser_output.write.close();
    connection.join();
    fuzz::require(connection.closed(), "the connection is closed once the stream ended");
    for (const auto& reply : replies) outcome.answers.push_back(answer_of(connection, reply));
    return outcome;
}

}  // namespace

// The input: a byte that asks for a flood past the size limit (0xF1; only in an input of a
// multiple of 64 bytes, so that few of a flood's mutations flood again), a count of pieces (up to
// 16) and their sizes (up to 64 bytes each), then the stream as the browser writes it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto take = [&input] {
        if (input.empty()) return 0u;
        const auto byte = static_cast<unsigned char>(input.front());
        input.remove_prefix(1);
        return static_cast<unsigned>(byte);
    };
    const bool flood = take() == 0xF1 && size % 64 == 0;
    std::vector<std::size_t> pieces(take() % 17);
    for (std::size_t& piece : pieces) piece = take() % 65;
    std::string stream(input);
    if (flood) stream.append(flood_size, 'x');

    const Outcome whole = read_in_pieces(stream, {});
    if (flood) {
        // Half a second a time: read once, whole.
        for (const std::string& answer : whole.answers) {
            fuzz::require(answer.starts_with("result ") || answer.starts_with("refused ") ||
                              answer.find("너무 큽니다") != std::string::npos,
                          "a message beyond the limit ends the connection saying why", answer);
        }
        return 0;
    }
    const Outcome cut = read_in_pieces(stream, pieces);
    fuzz::require(cut == whole, "the same answer however the pipe splits the stream",
                  text_of(whole) + "---\n" + text_of(cut));
    if (stream.size() <= bytewise_limit) {
        const Outcome bytewise = read_in_pieces(stream, std::vector<std::size_t>(stream.size(), 1));
        fuzz::require(bytewise == whole, "the same answer with every byte read on its own",
                      text_of(whole) + "---\n" + text_of(bytewise));
    }
    return 0;
}

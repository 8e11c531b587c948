#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "browser/errors.h"
#include "browser/protocol/deadline.h"
#include "common/outside_text.h"
#include "platform/pipe.h"

namespace browser::protocol {

// The browser answered a command with an error: `stale` when the command named a document,
// frame, node or object that the page has replaced since, else `protocol`.
class ProtocolError : public Error {
public:
    ProtocolError(const std::string& method, const std::string& message, ErrorKind kind)
        : Error("브라우저가 명령을 거부했습니다(" + method + "): " + common::outside_text(message), kind),
          message_(message) {}
    // The browser's own words, as it sent them.
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// How an error answer is told apart, once, where it arrives: by its code and its exact message.
ErrorKind protocol_error_kind(int code, const std::string& message);

// One DevTools protocol connection over the browser's pipes: NUL-terminated JSON messages.
// A reader thread parses what the browser writes, completes the pending commands and hands
// events to the handler registered for their session ("" is the browser itself). Event
// handlers run on the reader thread: they must be quick and must not wait for a reply.
//
// One mutex guards the replies and every piece of state that event handlers keep (frames,
// navigations), and one condition variable wakes every waiter after each message, so a wait
// is a predicate over that state.
class Connection {
public:
    using EventHandler = std::function<void(const std::string& method, const nlohmann::json& params)>;

    Connection(platform::PipeEnd to_browser, platform::PipeEnd from_browser);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    struct Reply;
    // Sends a command; await() collects its answer.
    std::shared_ptr<Reply> start(const std::string& method, const nlohmann::json& params,
                                 const std::string& session = {});
    nlohmann::json await(const std::shared_ptr<Reply>& reply, const Deadline& deadline);
    // Drops a command whose answer nobody will read (its caller gave up).
    void forget(const std::shared_ptr<Reply>& reply);
    // How many commands still await their answer.
    std::size_t pending_commands() const;
    nlohmann::json call(const std::string& method, const nlohmann::json& params, const std::string& session,
                        const Deadline& deadline);
    // Sends without waiting for the answer (safe on the reader thread).
    void send(const std::string& method, const nlohmann::json& params, const std::string& session = {});

    void on_events(const std::string& session, EventHandler handler);
    void forget_events(const std::string& session);

    std::mutex& mutex() { return mutex_; }
    // Waits, with `lock` held on mutex(), until pred() holds; runs the idle hook meanwhile.
    // Throws when the connection is lost or the deadline passes.
    void wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& pred,
              const Deadline& deadline);
    // Sleeps up to `span` (bounded by the deadline), waking early on any message.
    void pause(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds span, const Deadline& deadline);

    bool closed() const;
    // Why it closed; call with the lock held.
    [[noreturn]] void fail_closed() const;
    // Waits until the reader has seen the end of the stream (the browser has gone).
    void join();

private:
    void read_loop();
    void dispatch(std::string_view text);
    void complete(std::uint64_t id, nlohmann::json& message, std::string_view text);
    static void fail_reply(Reply& reply, const nlohmann::json& error);
    void close_with(const std::string& reason, ErrorKind kind);
    void check_thread() const;

    platform::PipeEnd to_browser_;
    platform::PipeEnd from_browser_;
    std::mutex write_mutex_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t next_id_ = 1;
    std::map<std::uint64_t, std::shared_ptr<Reply>> pending_;
    std::map<std::string, std::shared_ptr<EventHandler>> handlers_;
    bool closed_ = false;
    std::string closed_reason_;
    ErrorKind closed_kind_ = ErrorKind::closed;  // protocol when it was us who gave up on the browser
    std::thread reader_;
};

struct Connection::Reply {
    std::string method;
    Clock::time_point sent;  // for the trace
    bool done = false;
    nlohmann::json result;
    std::string error;
    ErrorKind error_kind = ErrorKind::protocol;
    bool failed = false;
};

}  // namespace browser::protocol

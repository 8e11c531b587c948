/*
 * Carries DevTools protocol commands and events over a pair of pipes, one NUL-terminated JSON text
 * per message. start() registers a Reply under a fresh id and writes the command. The reader
 * thread splits the incoming stream, and dispatch() either completes the matching Reply or hands
 * an event to its session's handler. Every completion, event and close notifies one condition
 * variable, so await(), wait() and pause() just re-check their condition under mutex_. After
 * close_with(), every waiter and every later start() throws the recorded reason.
 */
#include "browser/protocol/connection.h"

#include <algorithm>
#include <array>

#include "browser/protocol/idle_hook.h"
#include "browser/protocol/trace.h"

namespace browser::protocol {

namespace {

std::string encode(const nlohmann::json& message) {
    // Replace broken UTF-8 instead of throwing: text typed by a user goes through here.
    std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The NUL ends the message on the pipe, the same byte read_loop() splits incoming text on.
    text.push_back('\0');
    return text;
}

// The server's answers when a command names what the page has replaced since it was sent or
// looked up: a frame's execution context, a node, a remote object, the frame itself.
constexpr std::array stale_messages = {
    "Cannot find context with specified id", "Cannot find default execution context",
    "Execution context was destroyed.",      "Inspected target navigated or closed",
    "Could not find object with given id",   "Could not find node with given id",
    "No node with given id found",           "Node with given id does not belong to the document",
    "No frame for given id found",           "Frame with the given id was not found.",
};
constexpr int server_error = -32000;
// Far more than any answer the program asks for (a page's screenshot is a few megabytes), and
// still a bounded buffer whatever a page makes the browser send.
constexpr std::size_t message_limit = 32 * 1024 * 1024;
constexpr int invalid_params = -32602;

}  // namespace

// Only these two codes can be stale, and then only with an exact listed message: -32000 with
// "Could not find node with given id" is stale, while that message under code 0 is protocol.
ErrorKind protocol_error_kind(int code, const std::string& message) {
    // A missing frame comes as a parameter error from some domains; any other parameter error is
    // a malformed command, which no retry mends.
    if (code != server_error && code != invalid_params) return ErrorKind::protocol;
    const bool known =
        std::find(stale_messages.begin(), stale_messages.end(), message) != stale_messages.end();
    return known ? ErrorKind::stale : ErrorKind::protocol;
}

Connection::Connection(platform::PipeEnd to_browser, platform::PipeEnd from_browser)
    : to_browser_(std::move(to_browser)), from_browser_(std::move(from_browser)) {
    // Started in the body, after every member (reader_ is declared last) is built, because
    // read_loop() uses the pipes, maps and condition variable at once.
    reader_ = std::thread([this] { read_loop(); });
}

Connection::~Connection() {
    to_browser_.close();
    join();
}

void Connection::join() {
    // Joining from the reader thread itself would throw resource_deadlock_would_occur, so that
    // case is skipped.
    if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
}

void Connection::check_thread() const {
    // Only the reader thread completes replies, so a command started from a handler could never be
    // answered; send() stays allowed there.
    if (std::this_thread::get_id() == reader_.get_id()) {
        throw Error("대화상자 처리 중에는 브라우저를 호출할 수 없습니다(대화상자에 답만 하세요)");
    }
}

std::shared_ptr<Connection::Reply> Connection::start(const std::string& method, const nlohmann::json& params,
                                                     const std::string& session) {
    check_thread();
    auto reply = std::make_shared<Reply>();
    reply->method = method;
    nlohmann::json message{{"method", method},
                           {"params", params.is_null() ? nlohmann::json::object() : params}};
    if (!session.empty()) message["sessionId"] = session;
    {
        // The Reply is registered before the write, so an answer that arrives at once already
        // finds its entry.
        std::lock_guard lock(mutex_);
        if (closed_) fail_closed();
        const auto id = next_id_++;
        message["id"] = id;
        pending_[id] = reply;
    }
    try {
        // write_mutex_ keeps two senders' bytes from interleaving, and it is separate from mutex_
        // so the reader keeps dispatching during a long write.
        std::lock_guard lock(write_mutex_);
        if constexpr (tracing) {
            reply->sent = Clock::now();
            trace_command(message["id"].get<std::uint64_t>(), message);
        }
        to_browser_.write_all(encode(message));
    } catch (const std::exception&) {
        std::lock_guard lock(mutex_);
        // Throws the reader's recorded reason if there is one, otherwise the default closed
        // message.
        fail_closed();
    }
    return reply;
}

nlohmann::json Connection::await(const std::shared_ptr<Reply>& reply, const Deadline& deadline) {
    std::unique_lock lock(mutex_);
    try {
        wait(
            lock, [&] { return reply->done; }, deadline);
    } catch (...) {
        // Nobody will read a late answer: forget the command.
        if (lock.owns_lock()) lock.unlock();
        forget(reply);
        throw;
    }
    // The result is moved out, so each Reply yields its answer once.
    if (reply->failed) throw ProtocolError(reply->method, reply->error, reply->error_kind);
    return std::move(reply->result);
}

void Connection::forget(const std::shared_ptr<Reply>& reply) {
    std::lock_guard lock(mutex_);
    // Matched by pointer because a Reply keeps no id; a late answer then finds no entry in
    // complete() and is dropped.
    std::erase_if(pending_, [&](const auto& entry) { return entry.second == reply; });
}

std::size_t Connection::pending_commands() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

nlohmann::json Connection::call(const std::string& method, const nlohmann::json& params,
                                const std::string& session, const Deadline& deadline) {
    return await(start(method, params, session), deadline);
}

void Connection::send(const std::string& method, const nlohmann::json& params, const std::string& session) {
    // No check_thread() and no pending entry, which is what lets handlers on the reader thread use
    // it; on a closed connection it sends nothing.
    nlohmann::json message{{"method", method}, {"params", params}};
    if (!session.empty()) message["sessionId"] = session;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        message["id"] = next_id_++;  // its answer finds no pending entry and is dropped
    }
    try {
        std::lock_guard lock(write_mutex_);
        if constexpr (tracing) trace_command(message["id"].get<std::uint64_t>(), message);
        to_browser_.write_all(encode(message));
    } catch (const std::exception&) {
        // The reader will see the end of the stream and fail everything else.
    }
}

void Connection::on_events(const std::string& session, EventHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_[session] = std::make_shared<EventHandler>(std::move(handler));
}

void Connection::forget_events(const std::string& session) {
    std::lock_guard lock(mutex_);
    handlers_.erase(session);
}

void Connection::wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& pred,
                      const Deadline& deadline) {
    // The order matters: a met predicate wins over closure, and closure wins over an expired
    // deadline, so a lost browser is not reported as a time-out. The hook runs unlocked so it can
    // call into the connection.
    for (;;) {
        if (pred()) return;
        if (closed_) fail_closed();
        if (Clock::now() >= deadline.at) deadline.fail();
        if (idle_hook_due()) {
            lock.unlock();
            run_idle_hook();
            lock.lock();
            continue;
        }
        changed_.wait_until(lock, std::min(deadline.at, next_idle_hook_time()));
    }
}

void Connection::pause(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds span,
                       const Deadline& deadline) {
    if (closed_) fail_closed();
    // An expired deadline only shortens the sleep here and never throws; with a 200 ms span and 50
    // ms left, it sleeps at most 50 ms.
    changed_.wait_until(lock, std::min({deadline.at, Clock::now() + span, next_idle_hook_time()}));
    if (closed_) fail_closed();
    if (idle_hook_due()) {
        lock.unlock();
        run_idle_hook();
        lock.lock();
    }
}

bool Connection::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void Connection::fail_closed() const {
    throw Error(closed_reason_.empty() ? "브라우저가 닫혔습니다" : closed_reason_, closed_kind_);
}

void Connection::read_loop() {
    std::string buffer;
    std::size_t scanned = 0;  // the part of `buffer` known to hold no separator
    char chunk[65536];
    try {
        for (;;) {
            const std::size_t n = from_browser_.read_some(chunk, sizeof chunk);
            if (n == 0) break;
            buffer.append(chunk, n);
            // Resumed where the last search ended: a message of many chunks is scanned once.
            std::size_t begin = 0;
            // A 40-byte chunk without a NUL leaves scanned at 40. The next 30 bytes, with a NUL at
            // 55, are searched from 40: [0,55) is dispatched, and 14 bytes stay with scanned 14.
            for (std::size_t end; (end = buffer.find('\0', scanned)) != std::string::npos;) {
                dispatch(std::string_view(buffer).substr(begin, end - begin));
                begin = scanned = end + 1;
            }
            // Only the unterminated remainder is measured. Above 32 MiB the connection closes as a
            // protocol failure and returns.
            if (buffer.size() - begin > message_limit) {
                close_with("브라우저의 프로토콜 메시지가 너무 큽니다(" +
                               std::to_string(message_limit / (1024 * 1024)) + " MB 초과): 연결을 끊습니다",
                           ErrorKind::protocol);
                return;
            }
            buffer.erase(0, begin);
            scanned = buffer.size();
        }
    } catch (const std::exception&) {
    }
    // Reached at end of stream or on a read exception; pending and later commands then fail with
    // kind closed.
    close_with("브라우저가 닫혔습니다: 브라우저가 종료되었거나 비정상 종료되어 연결이 끊겼습니다",
               ErrorKind::closed);
}

void Connection::dispatch(std::string_view text) {
    auto message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object()) {
        // Stray output in front of a message must not cost us the message.
        const auto brace = text.find('{');
        // Text that already began with '{' would fail the same way again; text with no brace is
        // dropped.
        if (brace == std::string_view::npos || brace == 0) return;
        message = nlohmann::json::parse(text.substr(brace), nullptr, false);
        if (!message.is_object()) return;
    }
    // Only an unsigned id marks a reply; any other id falls through and is treated as an event.
    if (auto id = message.find("id"); id != message.end() && id->is_number_unsigned()) {
        complete(id->get<std::uint64_t>(), message, text);
        return;
    }
    const auto found = message.find("method");
    if (found == message.end() || !found->is_string()) return;
    const std::string method = found->get<std::string>();
    if (method.empty()) return;
    if constexpr (tracing) trace_event(method, std::string(text));
    const auto session = message.find("sessionId");
    const std::string session_id =
        session != message.end() && session->is_string() ? session->get<std::string>() : std::string();
    // Copied out and called without mutex_, so replacing or forgetting the handler mid-call cannot
    // destroy it, and a handler that locks mutex() does not deadlock.
    std::shared_ptr<EventHandler> handler;
    {
        std::lock_guard lock(mutex_);
        if (auto it = handlers_.find(session_id); it != handlers_.end()) handler = it->second;
    }
    if (handler) {
        try {
            (*handler)(method, message["params"]);
        } catch (const std::exception&) {
            // One odd event must not end the connection.
        }
    }
    // Notified after the handler, because waiters test state the handler just changed.
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

void Connection::complete(std::uint64_t id, nlohmann::json& message, std::string_view text) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(id);
    if constexpr (tracing) {
        if (it != pending_.end()) {
            trace_reply(it->first, it->second->method, it->second->sent, std::string(text));
        } else {
            trace_reply(id, {}, {}, std::string(text));
        }
    }
    if (it != pending_.end()) {
        Reply& reply = *it->second;
        if (auto error = message.find("error"); error != message.end()) {
            fail_reply(reply, *error);
        } else {
            // operator[] inserts null for a missing "result", so such an answer completes with
            // null.
            reply.result = std::move(message["result"]);
        }
        reply.done = true;
        pending_.erase(it);
    }
    changed_.notify_all();
}

// An error answer of any shape fails its command, never the connection.
void Connection::fail_reply(Reply& reply, const nlohmann::json& error) {
    reply.failed = true;
    if (!error.is_object()) {
        reply.error = error.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    const auto field = [&](const char* key) {
        const auto it = error.find(key);
        return it == error.end() ? nullptr : &*it;
    };
    const nlohmann::json* message = field("message");
    // A missing message becomes "error", and a missing or non-integer code becomes 0, which always
    // classifies as protocol; this classification runs before "data" is appended, so the match
    // stays exact.
    reply.error = message && message->is_string() ? message->get<std::string>() : std::string("error");
    const nlohmann::json* code = field("code");
    reply.error_kind =
        protocol_error_kind(code && code->is_number_integer() ? code->get<int>() : 0, reply.error);
    // The detail of a malformed command ("Failed to deserialize params.frameId …").
    if (const nlohmann::json* data = field("data"); data && data->is_string())
        reply.error += " (" + data->get<std::string>() + ")";
}

// Only the first close records its reason and kind. Clearing pending_ drops every Reply, and the
// notify wakes their waiters into fail_closed().
void Connection::close_with(const std::string& reason, ErrorKind kind) {
    std::lock_guard lock(mutex_);
    if (!closed_) {
        closed_ = true;
        closed_reason_ = reason;
        closed_kind_ = kind;
    }
    pending_.clear();
    changed_.notify_all();
}

}  // namespace browser::protocol

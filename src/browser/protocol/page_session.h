#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "browser/protocol/browser_process.h"
#include "browser/protocol/frame_tree.h"

namespace browser {
class Dialog;
}

namespace browser::protocol {

// One page (a target in a browser context) and the flattened protocol session attached to it.
class PageSession : public std::enable_shared_from_this<PageSession> {
public:
    static std::shared_ptr<PageSession> open(std::shared_ptr<BrowserProcess> browser,
                                             const std::string& browser_context_id);
    ~PageSession();

    Connection& connection() { return browser_->connection(); }
    // A command on this page's session; fails at once when the page crashed or closed.
    nlohmann::json call(const std::string& method, const nlohmann::json& params, const Deadline& deadline);
    nlohmann::json call(const std::string& method, const nlohmann::json& params = nlohmann::json::object());
    // Sends the commands one after the other without waiting in between, then waits for all.
    std::vector<nlohmann::json> call_all(const std::vector<std::pair<std::string, nlohmann::json>>& commands,
                                         const Deadline& deadline);
    void send(const std::string& method, const nlohmann::json& params);

    // With the connection's mutex held:
    FrameTree& frames() { return frames_; }
    void wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& pred,
              const Deadline& deadline);
    void check_alive() const;

    // The last Security.visibleSecurityStateChanged's state, and how many have come, while the
    // Security domain is on (Page::server_certificate turns it on when asked).
    const nlohmann::json& visible_security_state() const { return security_state_; }
    std::uint64_t security_states() const { return security_states_; }

    void set_dialog_handler(std::function<void(Dialog&)> handler);
    void close();

    const std::string& target_id() const { return target_id_; }

    PageSession(std::shared_ptr<BrowserProcess> browser, std::string target_id, std::string session_id);

private:
    void start_listening();
    void enable_domains();
    void on_event(const std::string& method, const nlohmann::json& params);
    void on_dialog(const nlohmann::json& params);

    std::shared_ptr<BrowserProcess> browser_;
    std::string target_id_;
    std::string session_id_;

    FrameTree frames_;  // guarded by the connection's mutex
    std::string gone_;  // why the page is unusable (crashed, closed); same guard
    ErrorKind gone_kind_ = ErrorKind::closed;
    nlohmann::json security_state_;  // same guard
    std::uint64_t security_states_ = 0;

    std::mutex dialog_mutex_;
    std::function<void(Dialog&)> dialog_handler_;
};

}  // namespace browser::protocol

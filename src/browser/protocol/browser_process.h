#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "browser/options.h"
#include "browser/protocol/connection.h"
#include "platform/child_process.h"
#include "platform/temp_dir.h"

namespace browser::protocol {

// One launched browser: its process, its private profile and its protocol connection.
// Whatever happens, it ends with the process reaped and the profile removed.
class BrowserProcess {
public:
    // Starts the browser and returns once it answered its first command. Fails with LaunchError
    // when it cannot be started, exits first, or says it will not be driven, and with a
    // TimeoutError when it neither answers nor says why within 15 s; either way it is ended first.
    static std::shared_ptr<BrowserProcess> launch(const LaunchOptions& options);
    ~BrowserProcess();

    Connection& connection() { return *connection_; }
    nlohmann::json call(const std::string& method, const nlohmann::json& params = nlohmann::json::object());
    bool connected() const;
    long process_id() const { return pid_; }
    // The program started, as UTF-8, for messages.
    const std::string& executable() const { return executable_; }

    // Asks the browser to quit (Browser.close), waits briefly, then kills it; idempotent.
    void close();
    // Kills it at once; idempotent.
    void kill();
    // Once ended: its profile folder, when that could not be removed (it holds the session's cookies).
    std::optional<std::filesystem::path> unremoved_profile();

    BrowserProcess(platform::TempDir profile, platform::DevToolsProcess started, std::string executable);

private:
    void await_first_answer(const platform::OutputTail& error_output);
    [[noreturn]] void refused(const std::string& reason, const platform::OutputTail& error_output);
    [[noreturn]] void no_answer(const Deadline& deadline, const platform::OutputTail& error_output);
    std::optional<int> exit_status(std::chrono::milliseconds wait);
    void finish();

    std::mutex end_mutex_;
    platform::TempDir profile_;
    std::optional<std::filesystem::path> unremoved_profile_;  // set when the end could not remove it
    platform::ChildProcess process_;
    long pid_ = -1;
    std::string executable_;
    std::unique_ptr<Connection> connection_;
    bool quit_asked_ = false;  // Browser.close sent once, however often close() is entered
    bool ended_ = false;
};

}  // namespace browser::protocol

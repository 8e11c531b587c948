#include "browser/protocol/browser_process.h"

#include <system_error>

#include "browser/profiles.h"
#include "browser/protocol/idle_hook.h"
#include "browser/protocol/launch_args.h"
#include "common/text.h"

namespace browser::detail {

namespace {
// How long a browser asked to quit may take before it is killed.
constexpr auto quit_grace = std::chrono::milliseconds(5000);
// How long a browser that exited may take to have the last of its error output read.
constexpr auto last_words_grace = std::chrono::milliseconds(2000);
}  // namespace

BrowserProcess::BrowserProcess(platform::TempDir profile, platform::DevToolsProcess started)
    : profile_(std::move(profile)),
      process_(std::move(started.process)),
      pid_(process_.id()),
      connection_(std::make_unique<Connection>(std::move(started.to_child), std::move(started.from_child))) {}

std::shared_ptr<BrowserProcess> BrowserProcess::launch(const LaunchOptions& options) {
    platform::TempDir profile = make_profile();
    const auto args = launch_args(options, profile.path());
    platform::DevToolsProcess started;
    try {
        started = platform::start_with_devtools_pipes(options.executable, args);
    } catch (const std::system_error& e) {
        throw Error("cannot start the browser " + common::path_to_utf8(options.executable) + ": " + e.what());
    }
    // Drained for the browser's whole life; read only when it fails to start.
    const platform::OutputTail error_output = std::move(started.error_output);
    auto browser = std::make_shared<BrowserProcess>(std::move(profile), std::move(started));
    try {
        browser->connection().call("Browser.getVersion", nlohmann::json::object(), {},
                                   Deadline::in(command_timeout_ms, "the browser to start"));
    } catch (const TimeoutError&) {
        throw;
    } catch (const Error& e) {
        // It has exited: what it said last is why, often the only word on a profile or a policy.
        const std::string said = error_output.text(last_words_grace);
        throw Error("the browser " + common::path_to_utf8(options.executable) +
                        " did not start: " + e.what() + (said.empty() ? "" : "; it wrote:\n" + said),
                    e.kind());
    }
    return browser;
}

BrowserProcess::~BrowserProcess() { kill(); }

nlohmann::json BrowserProcess::call(const std::string& method, const nlohmann::json& params) {
    return connection_->call(method, params, {},
                             Deadline::in(command_timeout_ms, "the browser to answer " + method));
}

bool BrowserProcess::connected() const { return !connection_->closed(); }

std::optional<std::filesystem::path> BrowserProcess::unremoved_profile() {
    std::lock_guard lock(end_mutex_);
    return unremoved_profile_;
}

void BrowserProcess::close() {
    {
        std::lock_guard lock(end_mutex_);
        if (ended_) return;
        if (!quit_asked_ && !connection_->closed())
            connection_->send("Browser.close", nlohmann::json::object());
        quit_asked_ = true;
    }
    const auto until = Clock::now() + quit_grace;
    for (;;) {
        {
            std::lock_guard lock(end_mutex_);
            if (ended_) return;  // ended meanwhile, by the hook or another thread
            if (process_.wait_for(std::chrono::milliseconds(20)) || Clock::now() >= until) {
                finish();
                return;
            }
        }
        // Outside the lock: the hook may do anything, close or kill this browser included.
        run_idle_hook();
    }
}

void BrowserProcess::kill() {
    std::lock_guard lock(end_mutex_);
    if (ended_) return;
    finish();
}

void BrowserProcess::finish() {
    process_.kill();  // no-op when it has exited already; reaps it either way
    connection_->join();
    if (!profile_.remove()) unremoved_profile_ = profile_.path();
    ended_ = true;
}

}  // namespace browser::detail

#include "browser/protocol/browser_process.h"

#include <system_error>

#include "browser/launch_failure.h"
#include "browser/profiles.h"
#include "browser/protocol/idle_hook.h"
#include "browser/protocol/launch_args.h"
#include "common/text.h"
#include "platform/privileges.h"

namespace browser::protocol {

namespace {
// How long a browser asked to quit may take before it is killed.
constexpr auto quit_grace = std::chrono::milliseconds(5000);
// How long a browser that exited may take to have the last of its error output read.
constexpr auto last_words_grace = std::chrono::milliseconds(2000);
// How long a started browser may take to answer its first command: far more than a slow PC's
// first start takes, and still a failure within 20 s of the launch with its last words read.
constexpr int first_answer_ms = 15000;
// How often its error output is looked at meanwhile: a policy that blocks it is told at once.
constexpr auto output_look = std::chrono::milliseconds(100);
}  // namespace

BrowserProcess::BrowserProcess(platform::TempDir profile, platform::DevToolsProcess started,
                               std::string executable)
    : profile_(std::move(profile)),
      process_(std::move(started.process)),
      pid_(process_.id()),
      executable_(std::move(executable)),
      connection_(std::make_unique<Connection>(std::move(started.to_child), std::move(started.from_child))) {}

std::shared_ptr<BrowserProcess> BrowserProcess::launch(const LaunchOptions& options) {
    const std::string executable = common::path_to_utf8(options.executable);
    platform::TempDir profile = make_profile();
    const auto args = launch_args(options, profile.path());
    platform::DevToolsProcess started;
    try {
        started = platform::start_with_devtools_pipes(options.executable, args, options.withheld_environment);
    } catch (const std::system_error& e) {
        const std::string reason = std::string("실행할 수 없습니다: ") + e.what();
        throw LaunchError(launch_failure_text(executable, reason, {}), reason, ErrorKind::other);
    }
    // Drained for the browser's whole life; read only when it fails to start.
    const platform::OutputTail error_output = std::move(started.error_output);
    auto browser = std::make_shared<BrowserProcess>(std::move(profile), std::move(started), executable);
    browser->await_first_answer(error_output);
    return browser;
}

void BrowserProcess::await_first_answer(const platform::OutputTail& error_output) {
    const auto deadline = Deadline::in(first_answer_ms, "브라우저 첫 응답 대기");
    std::shared_ptr<Connection::Reply> reply;
    try {
        reply = connection_->start("Browser.getVersion", nlohmann::json::object());
        std::unique_lock lock(connection_->mutex());
        while (!reply->done) {
            // A browser that will not be driven often says so and lives on: no need to wait it out.
            if (auto reason = reason_in_output(error_output.text())) {
                lock.unlock();
                refused(*reason, error_output);
            }
            if (deadline.expired()) {
                lock.unlock();
                no_answer(deadline, error_output);
            }
            connection_->pause(lock, output_look, deadline);
        }
    } catch (const LaunchError&) {
        throw;
    } catch (const TimeoutError&) {
        throw;
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::closed) throw;
        // It has exited: what it said last is why, often the only word on a profile or a policy.
        const std::optional<int> status = exit_status(last_words_grace);
        const std::string said = error_output.text(last_words_grace);
        const std::string reason = exit_reason(status, platform::running_elevated(), said);
        // Words that name the refusal make it one, whether its exit or its words reached us first.
        const ErrorKind kind = reason_in_output(said) ? ErrorKind::protocol : ErrorKind::closed;
        throw LaunchError(launch_failure_text(executable_, reason, said), reason, kind);
    }
    connection_->await(reply, deadline);
}

void BrowserProcess::refused(const std::string& reason, const platform::OutputTail& error_output) {
    kill();
    const std::string said = error_output.text(last_words_grace);
    throw LaunchError(launch_failure_text(executable_, reason, said), reason, ErrorKind::protocol);
}

void BrowserProcess::no_answer(const Deadline& deadline, const platform::OutputTail& error_output) {
    // Ended first, so that its output ends and its last lines are all there.
    kill();
    const std::string said = error_output.text(last_words_grace);
    if (auto reason = reason_in_output(said)) {
        throw LaunchError(launch_failure_text(executable_, *reason, said), *reason, ErrorKind::protocol);
    }
    try {
        deadline.fail();
    } catch (const TimeoutError& e) {
        throw TimeoutError(launch_failure_text(executable_, e.what(), said));
    }
}

std::optional<int> BrowserProcess::exit_status(std::chrono::milliseconds wait) {
    std::lock_guard lock(end_mutex_);
    return process_.wait_for(wait);
}

BrowserProcess::~BrowserProcess() { kill(); }

nlohmann::json BrowserProcess::call(const std::string& method, const nlohmann::json& params) {
    return connection_->call(method, params, {},
                             Deadline::in(command_timeout_ms, "브라우저 응답 대기(" + method + ")"));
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

}  // namespace browser::protocol

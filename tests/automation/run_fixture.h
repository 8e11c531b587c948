#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/driver.h"
#include "browser/errors.h"
#include "common/ui_logger.h"
#include "common/user_entry.h"
#include "printer_sim/printer_sim.h"
#include "support/log_message.h"

namespace automation_test {

// Credentials no output, log or file may hold, and a printer that takes only them.
inline const std::string secret_id = "ops-admin-7731";
inline const std::string secret_pw = "S3cr3t-Pw!비밀번호";
inline printer_sim::Model secured(printer_sim::Model model = {}) {
    model.admin_id = secret_id;
    model.admin_pw = secret_pw;
    return model;
}

// The log as a user reads it: messages without their time stamps.
class CapturedLog {
public:
    using Clock = std::chrono::steady_clock;

    common::UILogger& logger() { return logger_; }
    const std::vector<std::string>& messages() const { return lines_->messages; }
    bool has(const std::string& message) const;
    bool has_prefix(const std::string& prefix) const;
    // Position of the first message equal to `message`, or -1.
    int index_of(const std::string& message) const;
    // When the first message starting with `prefix` was written, if one was.
    std::optional<Clock::time_point> time_of(const std::string& prefix) const;
    std::string joined() const;

private:
    struct Lines {
        std::vector<std::string> messages;
        std::vector<Clock::time_point> times;
    };
    // Shared with the logger's pane, so the log can be moved along with its outcome.
    std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
    common::UILogger logger_{[l = lines_](const std::string& line) {
        l->messages.push_back(test_support::log_message(line));
        l->times.push_back(Clock::now());
    }};
};

enum class Failure { none, timeout, other };

struct RunOutcome {
    Failure failure = Failure::none;
    std::string error;                       // the failure's text
    std::optional<browser::ErrorKind> kind;  // when it was a browser::Error
    printer_sim::State printer;
    CapturedLog log;
};

struct Credentials {
    std::string id = "admin";
    std::string pw;
};

// One whole registration run, headless, against a fresh simulated printer of `model`.
RunOutcome run_against(const printer_sim::Model& model, const common::UserList& users,
                       const Credentials& login = {});
// The same against whatever is (or is not) at `address`; `printer` stays empty.
RunOutcome run_at(const std::string& address, const common::UserList& users, const Credentials& login = {});

// A headless Chromium logged in to `printer` with its work frame on the address-book list, reached
// without the list's readiness wait, for tests that call a step of the run on their own.
class OpenList {
public:
    OpenList(const printer_sim::Simulator& printer, common::UILogger& log);
    browser::Browser& browser() { return *browser_; }
    browser::Page& page() { return *page_; }
    const browser::FrameLocator& work() const { return *work_; }

private:
    browser::Driver driver_;
    std::optional<browser::Browser> browser_;
    std::optional<browser::Page> page_;
    std::optional<browser::FrameLocator> work_;
};

common::UserList numbered_users(int count);

}  // namespace automation_test

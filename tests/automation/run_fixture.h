#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/driver.h"
#include "common/ui_logger.h"
#include "common/user_entry.h"
#include "printer_sim/printer_sim.h"
#include "support/log_message.h"

namespace automation_test {

// The log as a user reads it: messages without their time stamps.
class CapturedLog {
public:
    common::UILogger& logger() { return logger_; }
    const std::vector<std::string>& messages() const { return *messages_; }
    bool has(const std::string& message) const;
    bool has_prefix(const std::string& prefix) const;
    // Position of the first message equal to `message`, or -1.
    int index_of(const std::string& message) const;
    std::string joined() const;

private:
    // Shared with the logger's pane, so the log can be moved along with its outcome.
    std::shared_ptr<std::vector<std::string>> messages_ = std::make_shared<std::vector<std::string>>();
    common::UILogger logger_{
        [m = messages_](const std::string& line) { m->push_back(test_support::log_message(line)); }};
};

enum class Failure { none, timeout, other };

struct RunOutcome {
    Failure failure = Failure::none;
    std::string error;  // the failure's text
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

// A headless Chromium logged in to `printer` with its work frame on the address-book list, reached
// without the list's readiness wait, for tests that call a step of the run on their own.
class OpenList {
public:
    OpenList(const printer_sim::Simulator& printer, common::UILogger& log);
    browser::Page& page() { return *page_; }
    const browser::FrameLocator& work() const { return *work_; }

private:
    browser::Driver driver_;
    std::optional<browser::Page> page_;
    std::optional<browser::FrameLocator> work_;
};

common::UserList numbered_users(int count);

}  // namespace automation_test

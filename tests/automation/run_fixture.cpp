/*
 * Test helpers for the registration runs. CapturedLog searches the messages a run logged. run_at
 * and run_against each run one whole registration and turn a thrown error into a Failure value
 * with its text. OpenList drives a fresh headless browser to the address-book list so that one
 * step can be called on its own. numbered_users builds input lists of any length.
 */
#include "run_fixture.h"

#include "automation/printer_navigation.h"
#include "automation/registration.h"
#include "browser/errors.h"
#include "support/test_browser.h"

namespace automation_test {

// An exact match of the whole message, unlike has_prefix, which matches only its start.
bool CapturedLog::has(const std::string& message) const { return index_of(message) >= 0; }

bool CapturedLog::has_prefix(const std::string& prefix) const { return time_of(prefix).has_value(); }

// A linear scan that returns the earliest match, so a message logged twice reports its first
// position.
int CapturedLog::index_of(const std::string& message) const {
    for (std::size_t i = 0; i < lines_->messages.size(); ++i) {
        if (lines_->messages[i] == message) return static_cast<int>(i);
    }
    return -1;
}

// times has one entry per message, pushed by the same logger call, so the same index finds a
// message's time stamp.
std::optional<CapturedLog::Clock::time_point> CapturedLog::time_of(const std::string& prefix) const {
    for (std::size_t i = 0; i < lines_->messages.size(); ++i) {
        if (lines_->messages[i].starts_with(prefix)) return lines_->times[i];
    }
    return std::nullopt;
}

std::string CapturedLog::joined() const {
    std::string out;
    for (const auto& m : lines_->messages) out += m + "\n";
    return out;
}

RunOutcome run_at(const std::string& address, const common::UserList& users, const Credentials& login) {
    RunOutcome outcome;
    try {
        automation::run_register(address, login.id, login.pw, users, false, outcome.log.logger());
    } catch (const browser::TimeoutError& e) {
        outcome.failure = Failure::timeout;
        outcome.error = e.what();
        outcome.kind = e.kind();
    } catch (const browser::Error& e) {
        outcome.failure = Failure::other;
        outcome.error = e.what();
        outcome.kind = e.kind();
    } catch (const std::exception& e) {
        outcome.failure = Failure::other;
        outcome.error = e.what();
    }
    return outcome;
}

RunOutcome run_against(const printer_sim::Model& model, const common::UserList& users,
                       const Credentials& login) {
    printer_sim::Simulator printer(model);
    // The state is read after the run has returned and while the simulator is still alive, because
    // it is destroyed when this function returns.
    RunOutcome outcome = run_at(printer.address(), users, login);
    outcome.printer = printer.state();
    return outcome;
}

OpenList::OpenList(const printer_sim::Simulator& printer, common::UILogger& log) {
    // Each optional is filled in turn because each one is built from the one before it: browser,
    // then page, then the work frame.
    browser_.emplace(driver_.launch({.executable = test_support::test_browser(), .headless = true}));
    page_.emplace(browser_->new_context().new_page());
    page_->goto_url(printer.main_url());
    page_->frame_locator("[title=\"머리글 영역\"]").get_by_role("link", "로그인").click();
    page_->locator("input[name=\"userid_work\"]").fill("admin");
    page_->get_by_role("button", "로그인").click();
    work_.emplace(page_->frame_locator("frame[name=\"work\"]"));
    // This reaches the list through goto_addressbook only, without the readiness wait that a full
    // run adds.
    automation::goto_addressbook(*work_, log);
}

common::UserList numbered_users(int count) {
    common::UserList users;
    for (int i = 1; i <= count; ++i) {
        users.push_back({"사용자" + std::to_string(i), "user" + std::to_string(i) + "@example.com"});
    }
    return users;
}

}  // namespace automation_test

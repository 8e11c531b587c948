#include "automation/entry_sending.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <vector>

#include "automation/failure_class.h"
#include "automation/printer_navigation.h"
#include "automation/printer_screen.h"
#include "automation/recipient_wizard.h"
#include "automation/run_narration.h"
#include "automation/timeouts.h"
#include "browser/errors.h"
#include "common/outside_text.h"
#include "common/text.h"

namespace automation {

namespace {

// Keep-going goes past what a fresh login may get round: a step the browser failed, an operation
// of ours that failed. Not a browser that has gone, nor a printer that has (its page no longer
// loads): logging in again cannot work then. Nor a fault of the program.
bool may_go_past(FailureClass failure) {
    return failure == FailureClass::another_way_may_work || failure == FailureClass::operation_failed;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

void replace_all(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Whether `part` is what a field held of one of the entry's own values: a piece of it (cut short),
// or the value itself.
bool held_of(const std::string& part, const std::vector<std::string>& values) {
    return std::any_of(values.begin(), values.end(), [&](const std::string& value) {
        return !part.empty() && value.find(part) != std::string::npos;
    });
}

// What makes two failures the same cause: their kind and the first line of their text, with the
// entry's own values left out (its name and address, and what a field held of them, quoted), and
// a time-out's covering element (browser::timeout_cause), so that one cause reads the same for
// every entry.
std::string cause_of(const ClassifiedFailure& failure, const common::UserEntry& user) {
    const std::vector<std::string> values = {common::outside_text(common::trim(user.name)),
                                             common::outside_text(common::trim(user.email))};
    const std::string wording =
        failure.timed_out ? browser::timeout_cause(first_line(failure.text)) : first_line(failure.text);
    std::string out;
    for (std::size_t at = 0; at < wording.size();) {
        const std::size_t open = wording.find('\'', at);
        const std::size_t close = open == std::string::npos ? open : wording.find('\'', open + 1);
        if (close == std::string::npos) {
            out += wording.substr(at);
            break;
        }
        const std::string quoted = wording.substr(open + 1, close - open - 1);
        out += wording.substr(at, open + 1 - at) + (held_of(quoted, values) ? "…" : quoted) + "'";
        at = close + 1;
    }
    replace_all(out, values[0], "{이름}");
    replace_all(out, values[1], "{이메일}");
    return std::string(failure.kind_text) + "\n" + out;
}

class EntrySender {
public:
    EntrySender(const RunRequest& request, std::size_t printer, PrinterOutcome& outcome,
                common::UILogger& log)
        : request_(request),
          printer_(printer),
          outcome_(outcome),
          log_(log),
          to_send_(outcome.entries.size() - outcome.count(EntryResult::skipped)) {}

    bool send(AdminSession& session) {
        for (std::size_t i = 0; i < outcome_.entries.size(); ++i) {
            if (outcome_.entries[i].result == EntryResult::skipped) continue;
            if (request_.stop_requested && request_.stop_requested()) {
                log_.log("⏹ 중지 요청: " + people_count(registered_, to_send_) + " 등록 후 중지");
                return false;
            }
            if (request_.events.entry_started) request_.events.entry_started(printer_, i);
            if (register_entry(session, i)) refresh(session, i);
            if (!outcome_.gave_up.empty()) {
                give_up_after(i);
                break;
            }
        }
        return true;
    }

private:
    // Whether the entry was stored; a failure past which the turn may go was handled.
    bool register_entry(AdminSession& session, std::size_t i) {
        const common::UserEntry& user = request_.users[i];
        bool confirm_clicked = false;
        try {
            with_printer_screen(session.work_frame(), session.secrets(), [&] {
                add_email_recipient(session.work_frame(), log_, common::trim(user.name),
                                    common::trim(user.email), &confirm_clicked);
            });
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            const ClassifiedFailure classified = classify_failure(failure);
            // A printer that says its book is full has stored nothing, "확인" or not.
            finish(i, {confirm_clicked && !classified.book_full ? EntryResult::unknown : EntryResult::failed,
                       classified.text});
            go_past(session, failure, i, std::to_string(i + 1) + "번째 항목 실패");
            return false;
        }
        ++registered_;
        repeated_ = 0;
        finish(i, {EntryResult::registered, {}});
        return true;
    }

    void refresh(AdminSession& session, std::size_t i) {
        try {
            with_printer_screen(session.work_frame(), session.secrets(), [&] {
                click_refresh_and_wait(session.work_frame(), log_, timeouts::list_ready);
            });
        } catch (...) {
            go_past(session, std::current_exception(), i,
                    std::to_string(i + 1) + "번째 항목 등록 후 새로 고침 실패");
        }
    }

    // Passes `failure` on unless the turn is to keep going past it; then gets back to the list,
    // unless this cause failed the entries before it too, or the printer's book is full.
    void go_past(AdminSession& session, const std::exception_ptr& failure, std::size_t i,
                 const std::string& what) {
        const ClassifiedFailure classified = classify_failure(failure);
        if (!request_.keep_going || !may_go_past(classified.failure_class)) std::rethrow_exception(failure);
        session.keep_diagnostic(failure, outcome_);
        if (classified.book_full) {
            log_.log("❌ " + what + ": " + classified.text);
            give_up(GiveUpReason::book_full, classified);
            return;
        }
        const std::string cause = cause_of(classified, request_.users[i]);
        repeated_ = cause == last_cause_ ? repeated_ + 1 : 1;
        last_cause_ = cause;
        if (repeated_ >= failures_before_giving_up) {
            give_up(GiveUpReason::same_cause_repeated, classified);
            return;
        }
        log_.log("⚠️ " + what + ", 주소록으로 돌아가 계속: " + classified.text);
        // A way back only when the page shows it is needed: a list that came late is the list.
        if (!shows_list(session.work_frame())) session.log_in_again();
    }

    void give_up(GiveUpReason reason, const ClassifiedFailure& failure) {
        outcome_.give_up_reason = reason;
        outcome_.gave_up = first_line(failure.text);
    }

    // The entries after `last` that were still to be sent are not tried.
    void give_up_after(std::size_t last) {
        std::size_t untried = 0;
        for (std::size_t i = last + 1; i < outcome_.entries.size(); ++i) {
            if (outcome_.entries[i].result != EntryResult::not_attempted) continue;
            outcome_.entries[i].message = give_up_reason_text(outcome_) + " 시도 안 함: " + outcome_.gave_up;
            ++untried;
        }
        log_.log(give_up_line(outcome_, untried));
    }

    void finish(std::size_t i, EntryOutcome entry) {
        entry.at = std::chrono::system_clock::now();
        outcome_.entries[i] = entry;
        if (request_.events.entry_finished) request_.events.entry_finished(printer_, i, outcome_.entries[i]);
    }

    const RunRequest& request_;
    const std::size_t printer_;
    PrinterOutcome& outcome_;
    common::UILogger& log_;
    const std::size_t to_send_;
    std::size_t registered_ = 0;
    std::string last_cause_;  // the last failure's cause, and how many entries in a row it failed
    int repeated_ = 0;
};

}  // namespace

bool send_entries(const RunRequest& request, std::size_t printer, AdminSession& session,
                  PrinterOutcome& outcome, common::UILogger& log) {
    return EntrySender(request, printer, outcome, log).send(session);
}

}  // namespace automation

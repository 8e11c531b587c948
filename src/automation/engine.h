#pragma once

// The engine's face: the run as every front end asks for it. One list of people, registered on
// one printer or on several, up to `parallel` of them at once (each printer's turn a whole run of
// its own: its own thread, browser, login, entries and logout), optionally past a failed entry,
// with a stop asked before each entry and events per printer and entry. The window, the console program and
// the tests all build a RunRequest; the two front ends hand theirs in through one door, run_as_asked
// (asked_run.h), which says the run's start and a request that could not start; run_register
// (registration.h) is the one-printer call into the same engine. Every member below is initialised, so
// that a value can be built by naming only what differs (designated initialisers, as
// browser::LaunchOptions).
//
// Behind this face, in the engine's own files: carry_out (engine.cpp) gives each
// printer its turn (printer_turn.h), which opens the administrator's session in a browser of its
// own (admin_session.h) and sends the entries over it (entry_sending.h); what a failure means
// there is decided in failure_class.h.

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "automation/browser_discovery.h"
#include "automation/certificate_trust.h"
#include "automation/diagnostic.h"
#include "common/ui_logger.h"
#include "common/user_entry.h"

namespace automation {

enum class EntryResult {
    not_attempted,  // the printer's run ended before it (a failure, a stop, keep-going giving up)
    skipped,        // the request said it is on that printer already
    registered,     // stored: the wizard came back to the list
    failed,         // failed before its "확인" click: the printer cannot have stored it
    unknown,        // failed after its "확인" click: it may be stored
};

struct EntryOutcome {
    EntryResult result = EntryResult::not_attempted;
    std::string message{};  // the failure's text for failed and unknown
    // When the result became known: registered, failed and unknown only.
    std::chrono::system_clock::time_point at{};
};

// Why keep-going gave up on a printer's entries left.
enum class GiveUpReason {
    same_cause_repeated,  // failures_before_giving_up entries in a row failed for the same cause
    book_full,            // the printer said its address book is full
};

enum class PrinterResult {
    not_started,  // a stop came before its turn
    completed,    // logged out at the end; with keep_going some entries may have failed
    failed,       // a failure ended its run
    stopped,      // the stop request ended its run, logged out
};

struct PrinterOutcome {
    std::string ip{};
    PrinterResult result = PrinterResult::not_started;
    std::string failure{};                // the text of the failure that ended its run
    bool timed_out = false;               // that failure was a time-out
    std::exception_ptr error{};           // that failure itself, to pass on unchanged
    std::vector<EntryOutcome> entries{};  // one per entry of the request's users
    // Under keep_going, the first line of the failure after which the rest were not tried: the
    // cause that failed failures_before_giving_up entries in a row, or the printer's saying that its
    // book is full (give_up_reason says which); empty when it did not come to that.
    std::string gave_up{};
    GiveUpReason give_up_reason = GiveUpReason::same_cause_repeated;
    // What the browser showed at the printer's first failure (its run's end, or under keep_going
    // its first failed entry), when it could be taken.
    std::optional<Diagnostic> diagnostic{};
    std::chrono::milliseconds took{};  // from its start to its end
    // The SHA-256 fingerprint of its HTTPS certificate ("AB:CD:…"), as its pages came with it or,
    // when refused, as it presented it; "" over HTTP.
    std::string certificate{};

    // How many of its entries ended as `result`.
    std::size_t count(EntryResult result) const;
    // The entries on the printer when its run ended: registered now or skipped as registered before.
    std::size_t entries_on_printer() const {
        return count(EntryResult::registered) + count(EntryResult::skipped);
    }
    // Its run ended by a stop request, or never began for one.
    bool stopped() const { return result == PrinterResult::stopped || result == PrinterResult::not_started; }
    // Marks it failed by `failure`: the failure's text, whether it was a time-out, and the failure
    // itself. How the engine records the failure that ended a printer's run.
    void fail(const std::exception_ptr& failure);
};

struct RunReport {
    bool check = false;  // a check ("연결 확인"): no entry was sent
    std::chrono::system_clock::time_point started{};
    std::chrono::system_clock::time_point ended{};
    std::vector<PrinterOutcome> printers{};  // in the request's order

    // Every printer's run completed with every entry on it.
    bool registered_everywhere() const;
    // A stop request ended a printer's run or kept one from beginning.
    bool stopped() const;
};

// What a front end follows a run by; every member may be empty. `printer` indexes the request's
// printers, `entry` its users. Called on the run's thread.
struct RunEvents {
    std::function<void(std::size_t printer)> printer_started{};
    std::function<void(std::size_t printer, std::size_t entry)> entry_started{};
    std::function<void(std::size_t printer, std::size_t entry, const EntryOutcome& outcome)> entry_finished{};
    std::function<void(std::size_t printer, const PrinterOutcome& outcome)> printer_finished{};
};

struct RunRequest {
    // Each as typed: "HOST[:PORT]" (http), "http://HOST[:PORT]" or "https://HOST[:PORT]" (printer_url.h).
    std::vector<std::string> printers{};
    std::string admin_id{};
    std::string admin_pw{};  // typed into the printer's login form only
    common::UserList users{};
    bool headful = true;
    // Past a failed entry: back to the list by logging in again, then the next entry.
    bool keep_going = false;
    // skip[p][i]: entry i is on printer p already and is not sent there; empty or short: none.
    std::vector<std::vector<bool>> skip{};
    RunEvents events{};
    // Asked before each entry; true ends the current printer's run logged out, and no further
    // printer starts.
    std::function<bool()> stop_requested{};
    // The browsers looked for; empty: this PC's (system_browser_candidates()).
    std::vector<SystemBrowser> browsers{};
    // A check that writes nothing ("연결 확인"): on each printer log in, open the address book,
    // wait until the list is ready, log out; `users` may be empty and are never sent.
    bool check = false;
    // How many printers' runs go on at once, each on a thread of its own with its own browser;
    // 1: one after another. While more than one goes on, each log line says whose it is
    // ("[{ts}] [{ip}] {msg}"), and the events come on those threads.
    std::size_t parallel = 4;
    // The HTTPS certificates trusted besides those the system trusts, and whom to ask about others.
    CertificateTrust certificates{};

    // Whether users[entry] is on printers[printer] already and is not sent there.
    bool skips(std::size_t printer, std::size_t entry) const;
    // How many entries the run sends, over all its printers.
    std::size_t entries_to_send() const;
};

// Under keep_going, a printer's run gives up on the entries left once this many in a row have
// failed for the same cause.
inline constexpr int failures_before_giving_up = 3;

// Never throws for a printer's failure: each printer's outcome is in the report. Fails only for a
// request that cannot start (no printers, no users unless it is a check, no browser installed).
RunReport carry_out(const RunRequest& request, common::UILogger& log);

}  // namespace automation

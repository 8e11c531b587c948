/*
 * Runs registration on one printer through carry_out, then rethrows that printer's stored failure,
 * so the caller gets the run's own exception.
 */
#include "automation/registration.h"

#include <exception>

#include "automation/engine.h"

namespace automation {

void run_register(const std::string& ip, const std::string& admin_id, const std::string& admin_pw,
                  const common::UserList& users, bool headful, common::UILogger& log) {
    const RunReport report = carry_out(
        {.printers = {ip}, .admin_id = admin_id, .admin_pw = admin_pw, .users = users, .headful = headful},
        log);
    // Only one printer was requested, so front() is that printer's outcome; a null error means its
    // run did not fail.
    const PrinterOutcome& printer = report.printers.front();
    if (printer.error) std::rethrow_exception(printer.error);
}

}  // namespace automation

#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "common/user_entry.h"

namespace cli {

// What an earlier report (report_json) says is on each printer: the entries it lists there as
// registered, or as skipped (on the printer already before that run).
struct OnPrinter {
    std::string address;
    common::UserList people;
};

// The report at `path`, or why it cannot be read (in Korean).
std::variant<std::vector<OnPrinter>, std::string> read_previous_report(const std::filesystem::path& path);

// skip[p][i]: users[i] is on printers[p] by that report. A person is the same when the name is
// the same and the e-mail is the same but for letter case; a printer when its address is.
std::vector<std::vector<bool>> skip_registered(const std::vector<OnPrinter>& before,
                                               const std::vector<std::string>& printers,
                                               const common::UserList& users);

}  // namespace cli

#pragma once

#include <vector>

#include "automation/run_engine.h"
#include "common/user_entry.h"
#include "user_list/receipt.h"

namespace cli {

// The window's receipt of a run: one line per person and printer, rows from 1 in list order.
std::vector<user_list::ReceiptLine> receipt_lines(const automation::RunReport& report,
                                                  const common::UserList& users);

}  // namespace cli

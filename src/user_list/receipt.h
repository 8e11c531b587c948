#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "automation/engine.h"
#include "common/user_entry.h"

namespace user_list {

// What became of one person on one printer, as the receipt says it.
enum class ReceiptResult {
    registered,     // "등록됨"
    failed,         // "실패": the printer cannot have stored it
    unknown,        // "확인 필요": failed after its confirmation, it may be stored
    stopped,        // "중지로 시도 안 함"
    not_attempted,  // "시도 안 함": the printer's run ended before it
};

std::string receipt_result_text(ReceiptResult result);

// What the receipt says of an entry's outcome on a printer; one not attempted is "stopped" when a
// stop request ended that printer's run (or kept it from beginning).
ReceiptResult receipt_result(const automation::EntryOutcome& entry, bool printer_stopped);

struct ReceiptLine {
    std::size_t row;  // as the list shows it, from 1
    std::string name;
    std::string email;
    std::string printer;
    ReceiptResult result;
    std::string message;
    std::string time;  // "yyyy-MM-dd HH:mm:ss", empty for what was not attempted
};

// One line: the person (trimmed, as the run sent them) on one printer, the time as
// "yyyy-MM-dd HH:mm:ss" when the result became known.
ReceiptLine receipt_line(std::size_t row, const common::UserEntry& person, const std::string& printer,
                         const automation::EntryOutcome& entry, bool printer_stopped);

// A run's receipt: one line per person and printer, rows from 1 in list order.
std::vector<ReceiptLine> receipt_lines(const automation::RunReport& report, const common::UserList& users);

// The receipt as Korean Excel opens it: UTF-8 with a byte-order mark, CRLF line ends, the header
// 행,이름,이메일,프린터,결과,메시지,시각 and one line per person and printer. Fields are quoted
// where CSV requires it; a line break or a tab inside a field becomes a space, so every line is one
// person on one printer (and reads back through read_people_csv by the header's columns). Control
// characters are escaped (outside_text), and a field a spreadsheet would run as a formula starts
// with an apostrophe (formula_guard.h), which the list reader drops again.
std::string receipt_csv(const std::vector<ReceiptLine>& lines);

// Writes receipt_csv(lines) to `path`, replacing the file whole or not at all; why not, when it
// could not.
std::optional<std::string> write_receipt(const std::filesystem::path& path,
                                         const std::vector<ReceiptLine>& lines);

}  // namespace user_list

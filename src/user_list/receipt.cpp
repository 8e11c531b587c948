#include "user_list/receipt.h"

#include <string_view>

#include "common/local_time.h"
#include "common/outside_text.h"
#include "common/text.h"
#include "platform/replace_file.h"
#include "user_list/formula_guard.h"

namespace user_list {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view line_end = "\r\n";

// A line break (CRLF as one) or a tab as a space: a reader of lines takes a tab anywhere in a line
// for its separator.
std::string one_line(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n' && text[i] != '\t') {
            out += text[i];
        } else if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) {
            out += ' ';
        }
    }
    return out;
}

// Shown as text wherever it is opened: no control or invisible character for a terminal, no
// formula for a spreadsheet; quoted when it holds a separator or a quote. A "\" stays one: the
// printer's words in a message were filtered where they came in, and a name read back from the
// receipt is the name as it was.
std::string field(const std::string& text) {
    const std::string value = with_formula_guard(common::shown_text(one_line(text)));
    if (value.find_first_of(",;\"") == std::string::npos) return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string receipt_result_text(ReceiptResult result) {
    switch (result) {
        case ReceiptResult::registered:
            return "등록됨";
        case ReceiptResult::failed:
            return "실패";
        case ReceiptResult::unknown:
            return "확인 필요";
        case ReceiptResult::stopped:
            return "중지로 시도 안 함";
        case ReceiptResult::not_attempted:
            return "시도 안 함";
    }
    return {};
}

ReceiptResult receipt_result(const automation::EntryOutcome& entry, bool printer_stopped) {
    switch (entry.result) {
        case automation::EntryResult::registered:
        case automation::EntryResult::skipped:
            return ReceiptResult::registered;
        case automation::EntryResult::failed:
            return ReceiptResult::failed;
        case automation::EntryResult::unknown:
            return ReceiptResult::unknown;
        case automation::EntryResult::not_attempted:
            break;
    }
    return printer_stopped ? ReceiptResult::stopped : ReceiptResult::not_attempted;
}

ReceiptLine receipt_line(std::size_t row, const common::UserEntry& person, const std::string& printer,
                         const automation::EntryOutcome& entry, bool printer_stopped) {
    const bool timed = entry.at != std::chrono::system_clock::time_point{};
    return {row,
            common::trim(person.name),
            common::trim(person.email),
            printer,
            receipt_result(entry, printer_stopped),
            entry.message,
            timed ? common::local_time_text(entry.at, "%Y-%m-%d %H:%M:%S") : ""};
}

std::vector<ReceiptLine> receipt_lines(const automation::RunReport& report, const common::UserList& users) {
    std::vector<ReceiptLine> lines;
    for (std::size_t i = 0; i < users.size(); ++i) {
        for (const automation::PrinterOutcome& printer : report.printers) {
            if (i < printer.entries.size())
                lines.push_back(
                    receipt_line(i + 1, users[i], printer.ip, printer.entries[i], printer.stopped()));
        }
    }
    return lines;
}

std::string receipt_csv(const std::vector<ReceiptLine>& lines) {
    std::string out(byte_order_mark);
    out += "행,이름,이메일,프린터,결과,메시지,시각";
    out += line_end;
    for (const ReceiptLine& line : lines) {
        const std::string fields[] = {
            std::to_string(line.row),         line.name,    line.email, line.printer,
            receipt_result_text(line.result), line.message, line.time};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            if (i) out += ',';
            out += field(fields[i]);
        }
        out += line_end;
    }
    return out;
}

std::optional<std::string> write_receipt(const std::filesystem::path& path,
                                         const std::vector<ReceiptLine>& lines) {
    return platform::replace_file(path, receipt_csv(lines));
}

}  // namespace user_list

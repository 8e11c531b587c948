#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/user_entry.h"

namespace user_list {

// The printers' own field sizes: a longer value is refused or cut by the printer.
inline constexpr std::size_t printer_name_length = 20;
inline constexpr std::size_t printer_email_length = 128;

// An entry that passes the run's rules and may still be refused or cut by the printer.
struct EntryWarning {
    std::size_t index;  // into the list
    std::string reason;  // "이름에 보이지 않는 문자(U+200B)가 있습니다", "이름이 20자를 넘습니다({len}자)",
                         // "이메일이 128자를 넘습니다({len}자)", "이메일 형식이 이상합니다"
};

// Every such entry, in order, each with its first reason. Names and e-mails are trimmed first, as
// the run sends them; lengths count characters (code points).
std::vector<EntryWarning> entry_warnings(const common::UserList& users);

// Whether `email` is of the form local@domain: exactly one "@" with something before it, no blank,
// a dot inside the domain part and not at either of its ends.
bool looks_like_email(const std::string& email);

// "다음 항목은 복합기에서 거부되거나 잘릴 수 있습니다:" and one line "{n}행: {reason}" per warning, at most
// 10 of them and then "외 {k}행", joined by "\n"; `row_numbers[index]` is the row the user sees.
std::string entry_warnings_text(const std::vector<EntryWarning>& warnings,
                                const std::vector<std::size_t>& row_numbers);

}  // namespace user_list

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "automation/engine.h"
#include "common/user_entry.h"

namespace user_list {

// The first rule the input of a check ("연결 확인") breaks: the printer and the ID, as for a run.
std::optional<std::string> check_problem(const std::vector<std::string>& printers,
                                         const std::string& admin_id);

// The first rule the input of a run breaks, as the error box says it: a printer chosen (every
// address non-empty), an administrator ID, at least one person, then for each person in turn a
// name and an e-mail holding "@", no invisible character (then the text is
// invisible_in_emails_text of every such e-mail) and, before the "@", no comma, parenthesis or
// quote outside a quoted local part (that one names its row: row_numbers[i], or i + 1 when not
// given). The texts are trimmed already; the password is never checked.
std::optional<std::string> input_problem(const std::vector<std::string>& printers,
                                         const std::string& admin_id, const common::UserList& users,
                                         const std::vector<std::size_t>& row_numbers = {});

// An e-mail address holding a character that shows nothing (common::is_invisible): the printer
// would store it as it is, and scans to it would go nowhere while it looks like a clean address.
struct InvisibleCharacter {
    std::size_t index;  // into the list
    char32_t code;      // the first such character of its e-mail
};

// Every such e-mail, in order.
std::vector<InvisibleCharacter> invisible_in_emails(const common::UserList& users);

// One line "{n}행: 이메일에 보이지 않는 문자(U+200B)가 있습니다" per e-mail, at most 10 of them and
// then "외 {k}행", joined by "\n"; the row is row_numbers[index], or index + 1 when not given.
std::string invisible_in_emails_text(const std::vector<InvisibleCharacter>& found,
                                     const std::vector<std::size_t>& row_numbers);

// An e-mail address that more than one person has, as email_key (user_list/email_key.h) compares them.
struct DuplicateEmail {
    std::string email;                 // as the first of them has it
    std::vector<std::size_t> indexes;  // into the list, in order
};

// The first such address, by the position of its first holder.
std::optional<DuplicateEmail> first_duplicate_email(const common::UserList& users);

// "같은 이메일이 두 번 이상 있습니다: {email} ({n}, {m}행)"; `row_numbers[index]` is the row the user sees.
std::string duplicate_email_text(const DuplicateEmail& duplicate,
                                 const std::vector<std::size_t>& row_numbers);

// What a run sends to at least one of its printers: only that is asked or warned about.
struct SentEntries {
    common::UserList users;
    std::vector<std::size_t> row_numbers;  // the row the user sees for each
};

// The entries of the request (seen as `row_numbers`) that it does not skip on every one of its printers.
SentEntries sent_entries(const automation::RunRequest& request, const std::vector<std::size_t>& row_numbers);

}  // namespace user_list

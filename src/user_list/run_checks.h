#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/user_entry.h"

namespace user_list {

// The first rule the input of a run breaks, as the error box says it: a printer chosen (every
// address non-empty), an administrator ID, at least one person, then for each person in turn a
// name and an e-mail holding "@". The texts are trimmed already; the password is never checked.
std::optional<std::string> input_problem(const std::vector<std::string>& printers,
                                         const std::string& admin_id, const common::UserList& users);

// An e-mail address that more than one person has, compared without regard to letter case.
struct DuplicateEmail {
    std::string email;                 // as the first of them has it
    std::vector<std::size_t> indexes;  // into the list, in order
};

// The first such address, by the position of its first holder. Letter case is folded for ASCII,
// Latin-1, Greek, Cyrillic and the full-width Latin letters a Korean input method types.
std::optional<DuplicateEmail> first_duplicate_email(const common::UserList& users);

}  // namespace user_list

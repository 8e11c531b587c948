#pragma once

#include <string>
#include <string_view>

namespace user_list {

// A spreadsheet opens a cell that starts with "=", "+", "-" or "@" (or their full-width forms, a
// tab or a CR) as a formula, which can run commands or send the sheet's cells away. The receipt
// writes such a field with one apostrophe in front, which makes it text to the spreadsheet, and
// the list reader drops that one apostrophe again, so a receipt read back as a list registers
// the names as they were. A field that starts with apostrophes and then like a formula ("'-홍길동")
// gets one more, so that it too reads back as it was.

bool starts_like_formula(std::string_view field);

// Whether the field starts like a formula, after any apostrophes.
bool needs_formula_guard(std::string_view field);

// "'" + field when needs_formula_guard(field); the field otherwise.
std::string with_formula_guard(std::string_view field);

// The field without its leading apostrophe when needs_formula_guard holds for the rest; otherwise
// as it is.
std::string without_formula_guard(std::string_view field);

}  // namespace user_list

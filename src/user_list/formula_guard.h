#pragma once

#include <string>
#include <string_view>

namespace user_list {

// A spreadsheet opens a cell that starts with "=", "+", "-" or "@" (or their full-width forms, a
// tab or a CR) as a formula, which can run commands or send the sheet's cells away. The receipt
// writes such a field with one apostrophe in front, which makes it text to the spreadsheet, and
// the list reader drops that one apostrophe again, so a receipt read back as a list registers
// the names as they were. A field that starts with apostrophes before a formula's start gets one
// more for the same reason: the reader takes one off whatever it holds.

bool starts_like_formula(std::string_view field);

// "'" + field when the field starts like a formula, after any apostrophes; the field otherwise.
std::string with_formula_guard(std::string_view field);

// The field without its leading apostrophe when a formula's start follows it, after any further
// apostrophes; otherwise as it is.
std::string without_formula_guard(std::string_view field);

}  // namespace user_list

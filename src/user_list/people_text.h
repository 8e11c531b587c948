#pragma once

#include <string_view>

#include "common/user_entry.h"

namespace user_list {

// People as a spreadsheet copies its cells or a CSV file holds them (UTF-8), one a line:
// "name<TAB>e-mail", or separated by a comma or a semicolon (whichever comes first) when the line
// has no tab. Quotes around a field and white space are removed, and a separator inside quotes
// stays text; blank lines are skipped. A first line that is a header, naming a column
// "이름"/"name" and one "이메일"/"e-mail"/"email" (any case, anywhere: a receipt of this program
// starts with "행"), is skipped too and says where the name and the e-mail are; otherwise they
// are the first two columns. One column is a name; the other columns are ignored.
common::UserList parse_people(std::string_view text);

// Whether `text` holds more than one line; a line break at its very end starts none.
bool spans_several_lines(std::string_view text);

}  // namespace user_list

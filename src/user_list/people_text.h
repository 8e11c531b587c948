#pragma once

#include <string_view>

#include "common/user_entry.h"

namespace user_list {

// Where a text comes from: a file has one separator; a paste may gather rows from several places.
enum class TextSource { file, paste };

// People as a spreadsheet copies its cells or a CSV file holds them (UTF-8), one a line:
// "name<TAB>e-mail", or separated by a comma or a semicolon. The separator is the text's one,
// decided from its first line (a tab when it has one, else its comma or semicolon; when it holds
// both, the one more of the other lines hold, the first when as many), so a semicolon in a name
// of a comma file stays text. In a paste, a line that holds none of the text's separator but
// another is split by the one it has (a tab, else its first comma or semicolon). Quotes around a field and
// white space are removed; a separator or a line break inside quotes stays text (the break as a space); blank
// lines are skipped. The apostrophe a receipt puts before a field a spreadsheet would take for a
// formula is dropped again (formula_guard.h). A first line that is a header, naming a column
// "이름"/"name" and one "이메일"/"e-mail"/"email" (any case, anywhere: a receipt of this program
// starts with "행"), is skipped too and says where the name and the e-mail are; otherwise they
// are the first two columns. One column is a name; the other columns are ignored.
common::UserList parse_people(std::string_view text, TextSource source = TextSource::file);

// Whether `text` holds more than one line; a line break at its very end starts none.
bool spans_several_lines(std::string_view text);

}  // namespace user_list

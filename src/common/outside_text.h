#pragma once

#include <string>
#include <string_view>

namespace common {

// Whether line breaks in the text are the program's own (kept) or came from outside (escaped).
enum class LineBreaks { escape, keep };

// Text that came from outside (a printer's page, a field read back, a staff list, a browser's
// output) as it may be shown: on a terminal, in the window, in a file a spreadsheet opens. What a
// terminal would obey, what makes one line look like another and what shows nothing of itself
// becomes a visible escape: C0 controls (but "\n" when `breaks` is keep) and DEL as "\x1B", C1
// controls and the invisible characters (common::is_invisible: the bidi controls, zero width
// spaces, unusual spaces, Hangul fillers, …) as "\u200B", or "\U000E0041" beyond U+FFFF. "\"
// itself becomes "\\", so that no text can pass for an escape. Bytes that are not UTF-8 become
// U+FFFD. Everything else passes unchanged. Applied once, where the text comes in: filtering
// again would double the backslashes.
std::string outside_text(std::string_view text, LineBreaks breaks = LineBreaks::escape);

// The program's own words, which may quote outside text filtered where it came in: the same
// characters escaped, but "\" left as it is, so that filtered text passes unchanged and filtering
// twice changes nothing more. The last guard before a terminal, a box, a file.
std::string shown_text(std::string_view text, LineBreaks breaks = LineBreaks::escape);

}  // namespace common

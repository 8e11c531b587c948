#pragma once

#include <string>
#include <string_view>

namespace common {

// Whether line breaks in the text are the program's own (kept) or came from outside (escaped).
enum class LineBreaks { escape, keep };

// Text that came from outside (a printer's page, a field read back, a staff list, a browser's
// output) as it may be shown: on a terminal, in the window, in a file a spreadsheet opens. What a
// terminal would obey or what makes one line look like another becomes a visible escape: C0
// controls (but "\n" when `breaks` is keep) and DEL as "\x1B", C1 controls, the bidi controls and
// the Unicode line and paragraph separators as "\u202E". Bytes that are not UTF-8 become U+FFFD.
// Everything else passes unchanged, so filtering twice changes nothing more.
std::string outside_text(std::string_view text, LineBreaks breaks = LineBreaks::escape);

}  // namespace common

#pragma once

namespace platform {

// Where standard output goes for a windowed program. On Windows such a program has no console of
// its own: output redirected to a file or a pipe stays there; started from a console, it writes
// into that console (as UTF-8); started with a double-click, it has none, and none is opened.
// Elsewhere standard output is already the terminal's or the redirection's.
#ifdef _WIN32
void attach_parent_console();
#else
inline void attach_parent_console() {}
#endif

}  // namespace platform

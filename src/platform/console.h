#pragma once

#ifdef _WIN32
#include <optional>

#include "platform/console_code_page.h"
#endif

namespace platform {

// Where standard output goes for a windowed program. On Windows such a program has no console of
// its own: output redirected to a file or a pipe stays there; started from a console, it writes
// into that console (as UTF-8) and gives that console its output code page back when this ends,
// since the console is the shell's too; started with a double-click, it has none, and none is
// opened. Elsewhere standard output is already the terminal's or the redirection's.
class ParentConsole {
public:
#ifdef _WIN32
    ParentConsole();
    // Gives the code page back now, for an end that runs no destructors; idempotent.
    void restore() {
        if (utf8_) utf8_->restore();
    }
#else
    ParentConsole() = default;
    void restore() {}
#endif
    ParentConsole(const ParentConsole&) = delete;
    ParentConsole& operator=(const ParentConsole&) = delete;
#ifdef _WIN32
private:
    std::optional<Utf8ConsoleOutput> utf8_;  // once attached to the console
#endif
};

}  // namespace platform

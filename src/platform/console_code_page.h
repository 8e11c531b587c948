#pragma once

namespace platform {

// While this lives, the console the program writes to shows output as UTF-8 (on Windows its output
// code page is set to UTF-8, and given back at the end, since the console is the shell's too).
// Elsewhere a terminal takes UTF-8 as it is. Implemented in console_win.cpp.
class Utf8ConsoleOutput {
public:
#ifdef _WIN32
    Utf8ConsoleOutput();
    ~Utf8ConsoleOutput() { restore(); }
    // Gives the code page back now, for an end that runs no destructors; idempotent.
    void restore();
#else
    Utf8ConsoleOutput() = default;
    void restore() {}
#endif
    Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
    Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;
#ifdef _WIN32
private:
    unsigned previous_code_page_ = 0;  // 0: nothing to give back
#endif
};

}  // namespace platform

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console_input.h"
#include "platform/win_text.h"

namespace platform {

namespace {

HANDLE console_input() { return GetStdHandle(STD_INPUT_HANDLE); }

// The mode to give back, for Ctrl+C while the echo is off: the console is the shell's too.
DWORD shown_mode = 0;

BOOL WINAPI restore_echo(DWORD) {
    SetConsoleMode(console_input(), shown_mode);
    return FALSE;  // and on to the default: the program ends
}

}  // namespace

bool stdin_is_console() {
    DWORD mode = 0;
    return GetConsoleMode(console_input(), &mode) != 0;
}

std::optional<std::string> read_hidden_line(const std::string& prompt) {
    const HANDLE in = console_input();
    if (!GetConsoleMode(in, &shown_mode)) return std::nullopt;
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    SetConsoleCtrlHandler(restore_echo, TRUE);
    SetConsoleMode(in, (shown_mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT);

    std::wstring line;
    bool complete = false;
    for (;;) {
        wchar_t buffer[256];
        DWORD read = 0;
        if (!ReadConsoleW(in, buffer, 256, &read, nullptr) || read == 0) break;
        line.append(buffer, read);
        if (const auto end = line.find(L'\n'); end != std::wstring::npos) {
            line.resize(end);
            complete = true;
            break;
        }
    }

    SetConsoleMode(in, shown_mode);
    SetConsoleCtrlHandler(restore_echo, FALSE);
    std::fputc('\n', stderr);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (!complete && line.empty()) return std::nullopt;
    return win::narrow(line);
}

std::optional<std::string> environment_variable(const char* name) {
    const wchar_t* value = _wgetenv(win::widen(name).c_str());
    if (value == nullptr) return std::nullopt;
    return win::narrow(value);
}

void remove_environment_variable(const char* name) {
    const std::wstring wide = win::widen(name);
    // The C runtime's copy and the process's block, which CreateProcess hands on, are two.
    _wputenv_s(wide.c_str(), L"");
    SetEnvironmentVariableW(wide.c_str(), nullptr);
}

}  // namespace platform

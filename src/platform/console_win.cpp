#include <windows.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/console_code_page.h"

namespace platform {

namespace {

// A file or a pipe given to the program as this handle, as `> log.txt` or `| more` do.
bool redirected(DWORD std_handle) {
    const HANDLE handle = GetStdHandle(std_handle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

}  // namespace

ParentConsole::ParentConsole() {
    const bool out_redirected = redirected(STD_OUTPUT_HANDLE);
    const bool err_redirected = redirected(STD_ERROR_HANDLE);
    if (out_redirected && err_redirected) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // The log is UTF-8; the console shows it as such only when told.
    utf8_.emplace();
    if (!out_redirected) (void)std::freopen("CONOUT$", "w", stdout);
    if (!err_redirected) (void)std::freopen("CONOUT$", "w", stderr);
}

Utf8ConsoleOutput::Utf8ConsoleOutput() {
    const UINT current = GetConsoleOutputCP();
    // 0: no console at all (an agent or a service started it with its output redirected).
    if (current == 0 || current == CP_UTF8) return;
    if (SetConsoleOutputCP(CP_UTF8)) previous_code_page_ = current;
}

void Utf8ConsoleOutput::restore() {
    if (previous_code_page_ == 0) return;
    // Once what we wrote in UTF-8 is out.
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(previous_code_page_);
    previous_code_page_ = 0;
}

}  // namespace platform

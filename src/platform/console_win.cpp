#include <windows.h>

#include <cstdio>

#include "platform/console.h"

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
    previous_code_page_ = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    if (!out_redirected) (void)std::freopen("CONOUT$", "w", stdout);
    if (!err_redirected) (void)std::freopen("CONOUT$", "w", stderr);
}

void ParentConsole::restore() {
    if (previous_code_page_ == 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(previous_code_page_);
    previous_code_page_ = 0;
}

}  // namespace platform

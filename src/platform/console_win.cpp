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

void attach_parent_console() {
    const bool out_redirected = redirected(STD_OUTPUT_HANDLE);
    const bool err_redirected = redirected(STD_ERROR_HANDLE);
    if (out_redirected && err_redirected) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // The log is UTF-8; the console shows it as such only when told.
    SetConsoleOutputCP(CP_UTF8);
    if (!out_redirected) (void)std::freopen("CONOUT$", "w", stdout);
    if (!err_redirected) (void)std::freopen("CONOUT$", "w", stderr);
}

}  // namespace platform

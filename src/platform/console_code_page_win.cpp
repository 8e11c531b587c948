#include <windows.h>

#include <cstdio>

#include "platform/console_code_page.h"

namespace platform {

Utf8ConsoleOutput::Utf8ConsoleOutput() {
    const UINT current = GetConsoleOutputCP();
    // 0: no console at all (output redirected by a service or an agent): nothing to set.
    if (current == 0 || current == CP_UTF8) return;
    if (SetConsoleOutputCP(CP_UTF8)) previous_code_page_ = current;
}

void Utf8ConsoleOutput::restore() {
    if (previous_code_page_ == 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(previous_code_page_);
    previous_code_page_ = 0;
}

}  // namespace platform

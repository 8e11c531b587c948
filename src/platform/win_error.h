#pragma once

// Windows only: the system's error codes, and their texts as the user reads them.

#include <windows.h>

#include <string>
#include <system_error>

namespace platform::win {

// Windows error codes (GetLastError) whose texts come from FormatMessageW, in the system's
// language, as UTF-8. std::system_category() asks FormatMessageA, which answers in the ANSI code
// page where the manifest's UTF-8 code page is not honoured (Windows 10 before 1903): Korean
// there would reach the log as mojibake. Compares with std::errc as std::system_category() does.
const std::error_category& system_category();

// The error of the call that just failed, `what` naming it.
std::system_error last_error(const std::string& what);

}  // namespace platform::win

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace automation {

struct SystemBrowser {
    std::string kind;  // "edge", "chrome" (or "chromium" on Linux)
    std::filesystem::path path;
};

// The first installed browser of the fixed table; nothing is started.
std::optional<SystemBrowser> find_system_browser();

// The installed browsers looked for, in order of preference: on Windows the standard install
// locations of Edge and Chrome, then Chrome installed for this user alone, then the standard
// locations under this system's own Program Files folders (see windows_browser_candidates);
// elsewhere the usual Linux paths (for development and tests).
const std::vector<SystemBrowser>& system_browser_candidates();

// What a run fails with when none of the candidates is installed.
inline constexpr char no_browser_text[] =
    "이 PC에서 Edge 또는 Chrome을 찾지 못했습니다.\nEdge/Chrome 설치 후 다시 실행하세요.";

#ifdef _WIN32
// The folders the system names for this user (empty: unknown).
struct WindowsFolders {
    std::filesystem::path local_app_data;     // %LOCALAPPDATA%
    std::filesystem::path program_files_x86;  // "C:\Program Files (x86)" where Windows is on C:
    std::filesystem::path program_files;
};
// The fixed four locations first, in their order; then `local_app_data`'s Chrome; then the four
// under the given Program Files folders, each left out when the table has it already.
std::vector<SystemBrowser> windows_browser_candidates(const WindowsFolders& folders);
#endif

// The first candidate whose path exists; only existence is tested.
std::optional<SystemBrowser> first_existing_browser(const std::vector<SystemBrowser>& candidates);

}  // namespace automation

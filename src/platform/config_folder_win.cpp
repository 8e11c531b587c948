#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/config_folder.h"
#include "platform/win_text.h"

namespace platform {

std::filesystem::path config_folder() {
    // %APPDATA% as the user's session sets it, and where it is not set, the folder it names.
    if (const DWORD size = GetEnvironmentVariableW(L"APPDATA", nullptr, 0); size > 1) {
        std::wstring value(size, L'\0');
        value.resize(GetEnvironmentVariableW(L"APPDATA", value.data(), size));
        if (!value.empty()) return std::filesystem::path(value) / L"scan-addressbook";
    }
    PWSTR known = nullptr;
    std::filesystem::path folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK)
        folder = std::filesystem::path(known) / L"scan-addressbook";
    CoTaskMemFree(known);
    return folder;
}

bool make_config_folder(const std::filesystem::path& folder) {
    // The roaming profile is the user's own: what is made in it inherits its access.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

bool make_private_file(const std::filesystem::path& file) {
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

}  // namespace platform

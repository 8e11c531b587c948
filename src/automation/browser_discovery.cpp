/*
 * Finds an installed browser to drive from a fixed table of candidate paths, built once per
 * process and scanned in order; the first path that exists wins. On Windows the table starts with
 * the four hard-coded locations on C:, then adds the per-user Chrome, then the same four locations
 * under the folders the system reports. Each added path is skipped when a case-insensitive match
 * is already listed, so a system installed on C: adds at most the per-user entry. On other systems
 * a fixed list of Linux paths is used instead.
 */
#include "automation/browser_discovery.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <knownfolders.h>
#include <shlobj.h>
#endif

namespace automation {

#ifdef _WIN32

namespace {

// Edge before Chrome; Edge's "(x86)" folder first, Chrome's last.
std::vector<SystemBrowser> standard_locations(const std::filesystem::path& program_files_x86,
                                              const std::filesystem::path& program_files) {
    return {
        {"edge", program_files_x86 / LR"(Microsoft\Edge\Application\msedge.exe)"},
        {"edge", program_files / LR"(Microsoft\Edge\Application\msedge.exe)"},
        {"chrome", program_files / LR"(Google\Chrome\Application\chrome.exe)"},
        {"chrome", program_files_x86 / LR"(Google\Chrome\Application\chrome.exe)"},
    };
}

// CompareStringOrdinal with TRUE ignores case, as Windows paths do, and compares without locale
// rules. For example, "C:\Program Files" equals "c:\program files", but no separators or trailing
// characters are normalised.
bool same_windows_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::wstring& x = a.native();
    const std::wstring& y = b.native();
    return CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()),
                                TRUE) == CSTR_EQUAL;
}

void add_unless_listed(std::vector<SystemBrowser>& table, const SystemBrowser& candidate) {
    // A path without a drive or UNC root name, such as the empty path a failed folder lookup
    // gives, is never added.
    if (candidate.path.empty() || !candidate.path.has_root_name())
        return;  // a folder the system did not give
    for (const SystemBrowser& listed : table)
        if (same_windows_path(listed.path, candidate.path)) return;
    table.push_back(candidate);
}

std::filesystem::path known_folder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::filesystem::path folder;
    // On failure folder stays empty; CoTaskMemFree is called either way, since the API allows
    // freeing its output after failure and freeing nullptr does nothing.
    if (SUCCEEDED(SHGetKnownFolderPath(id, KNOWN_FOLDER_FLAG(0), nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::vector<SystemBrowser> windows_browser_candidates(const WindowsFolders& folders) {
    std::vector<SystemBrowser> table =
        standard_locations(LR"(C:\Program Files (x86))", LR"(C:\Program Files)");
    // What Chrome's installer does for a user without administrator rights.
    if (!folders.local_app_data.empty())
        add_unless_listed(table,
                          {"chrome", folders.local_app_data / LR"(Google\Chrome\Application\chrome.exe)"});
    // Windows installed on another drive than C:.
    if (!folders.program_files_x86.empty() && !folders.program_files.empty()) {
        // The four locations are added only when both Program Files folders are known, so no
        // location is built from an empty folder.
        for (const SystemBrowser& c : standard_locations(folders.program_files_x86, folders.program_files))
            add_unless_listed(table, c);
    }
    return table;
}

const std::vector<SystemBrowser>& system_browser_candidates() {
    // A function-local static is built on the first call, with thread-safe initialisation; folders
    // that change later in the process are not seen.
    static const std::vector<SystemBrowser> table = windows_browser_candidates({
        .local_app_data = known_folder(FOLDERID_LocalAppData),
        .program_files_x86 = known_folder(FOLDERID_ProgramFilesX86),
        .program_files = known_folder(FOLDERID_ProgramFiles),
    });
    return table;
}

#else

const std::vector<SystemBrowser>& system_browser_candidates() {
    static const std::vector<SystemBrowser> table = {
        {"edge", "/usr/bin/microsoft-edge-stable"},  {"edge", "/usr/bin/microsoft-edge"},
        {"chrome", "/usr/bin/google-chrome-stable"}, {"chrome", "/usr/bin/google-chrome"},
        {"chromium", "/usr/bin/chromium"},           {"chromium", "/usr/bin/chromium-browser"},
    };
    return table;
}

#endif

std::optional<SystemBrowser> first_existing_browser(const std::vector<SystemBrowser>& candidates) {
    for (const SystemBrowser& candidate : candidates) {
        std::error_code ec;
        // The error_code overload makes a path that cannot be examined count as missing instead of
        // throwing.
        if (std::filesystem::exists(candidate.path, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<SystemBrowser> find_system_browser() {
    return first_existing_browser(system_browser_candidates());
}

}  // namespace automation

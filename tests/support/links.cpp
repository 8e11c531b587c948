/*
 * Makes a link to a folder and removes the link alone again. On Windows it first writes a
 * mount-point reparse buffer into a new empty directory to make a junction. When that fails under
 * Wine, it converts both paths with Wine's own functions and starts the host's ln, waiting until
 * the link shows as a reparse point. The kind recorded decides how the destructor removes it. On
 * POSIX it is a plain directory symbolic link.
 */
#include "support/links.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <winioctl.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "support/environment.h"
#endif

namespace test_support {

namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

// The mount-point form of REPARSE_DATA_BUFFER, which only the driver kit's headers declare.
struct MountPointReparse {
    // Laid out like the mount-point form of the reparse buffer: names holds the substitute name, a
    // NUL, the print name and a NUL, at byte offsets counted from names.
    DWORD tag;
    WORD data_length;
    WORD reserved;
    WORD substitute_offset;
    WORD substitute_length;
    WORD print_offset;
    WORD print_length;
    wchar_t names[1024];
};
// These 8 bytes are not counted in data_length, so they are added back for the size handed to
// DeviceIoControl.
constexpr std::size_t mount_point_header = 8;  // tag, data_length, reserved

bool make_junction(const fs::path& link, const fs::path& target) {
    // A junction is set on an existing empty directory; the open flags give a handle on that
    // directory itself, without following it.
    if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
    HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool made = false;
    if (handle != INVALID_HANDLE_VALUE) {
        const std::wstring print = fs::absolute(target).native();
        const std::wstring substitute = L"\\??\\" + print;
        MountPointReparse data{};
        data.tag = IO_REPARSE_TAG_MOUNT_POINT;
        data.substitute_length = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
        // The print name starts after the substitute name and its NUL. For C:\t the substitute is
        // 16 bytes, so the print offset is 18 and the print length 8; data_length is 8 + 18 + 8 +
        // 2 = 36, where the 8 covers the four offset and length WORDs, and 44 bytes are sent.
        data.print_offset = static_cast<WORD>(data.substitute_length + sizeof(wchar_t));
        data.print_length = static_cast<WORD>(print.size() * sizeof(wchar_t));
        std::memcpy(data.names, substitute.c_str(), data.substitute_length);
        std::memcpy(reinterpret_cast<char*>(data.names) + data.print_offset, print.c_str(),
                    data.print_length);
        data.data_length = static_cast<WORD>(8 + data.print_offset + data.print_length + sizeof(wchar_t));
        DWORD returned = 0;
        made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &data, mount_point_header + data.data_length,
                               nullptr, 0, &returned, nullptr);
        CloseHandle(handle);
    }
    // Removing the directory on failure leaves `link` absent, as the ln fallback needs.
    if (!made) RemoveDirectoryW(link.c_str());
    return made;
}

// Looks an export up by name in kernel32 and gives null where it is absent, as on Windows itself.
template <class Function>
Function wine_function(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

std::wstring unix_path_of(const fs::path& path) {
    const auto unix_name = wine_function<char*(CDECL*)(const wchar_t*)>("wine_get_unix_file_name");
    // Wine hands back a process-heap string that is freed here; an empty result means the function
    // is absent or the conversion failed.
    char* text = unix_name ? unix_name(fs::absolute(path).c_str()) : nullptr;
    if (!text) return {};
    const fs::path result = path_from_utf8(text);
    HeapFree(GetProcessHeap(), 0, text);
    return result.native();
}

// Starts the host's /bin/`program` with these arguments (quoted, none holding a quote) and waits
// up to 10 s until `done` says it has done its work: Wine does not wait for a host program.
bool run_on_host(const std::wstring& program, const std::wstring& arguments,
                 const std::function<bool()>& done) {
    const auto dos_name = wine_function<wchar_t*(CDECL*)(const char*)>("wine_get_dos_file_name");
    // The host program is reached through the DOS name that Wine gives its Unix path.
    wchar_t* path = dos_name ? dos_name(("/bin/" + fs::path(program).string()).c_str()) : nullptr;
    if (!path) return false;
    const std::wstring application = path;
    HeapFree(GetProcessHeap(), 0, path);
    std::wstring command = program + L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // 200 ticks of 50 ms make the 10 s limit.
    for (int tick = 0; tick < 200; ++tick) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

DWORD attributes_of(const fs::path& path) { return GetFileAttributesW(path.c_str()); }

}  // namespace

FolderLink::FolderLink(const fs::path& link, const fs::path& target) : link_(link) {
    if (make_junction(link, target)) {
        kind_ = Kind::native;
        return;
    }
    const std::wstring unix_link = unix_path_of(link);
    const std::wstring unix_target = unix_path_of(target);
    // The fallback runs only under Wine and with both paths converted; otherwise kind_ stays none.
    if (!running_under_wine() || unix_link.empty() || unix_target.empty()) return;
    // "--" keeps a path that begins with '-' from being read as an option; success is judged by
    // the link appearing as a reparse point.
    const bool made = run_on_host(L"ln", L"-s -- \"" + unix_target + L"\" \"" + unix_link + L"\"", [&] {
        const DWORD attributes = attributes_of(link);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    });
    if (made) kind_ = Kind::wine_unix_link;
}

FolderLink::~FolderLink() {
    const DWORD attributes = attributes_of(link_);
    // Nothing is removed unless the link is still a reparse point, so a link already gone, or a
    // plain folder in its place, is left alone.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return;
    if (kind_ == Kind::native) {
        RemoveDirectoryW(link_.c_str());  // a junction: the link alone
    } else if (kind_ == Kind::wine_unix_link) {
        // Wine would remove what the link points to.
        run_on_host(L"rm", L"-f -- \"" + unix_path_of(link_) + L"\"",
                    [&] { return attributes_of(link_) == INVALID_FILE_ATTRIBUTES; });
    }
}

#else

FolderLink::FolderLink(const fs::path& link, const fs::path& target) : link_(link) {
    std::error_code error;
    // The error_code overload leaves kind_ at none on failure instead of throwing.
    fs::create_directory_symlink(target, link, error);
    if (!error) kind_ = Kind::native;
}

FolderLink::~FolderLink() {
    std::error_code error;
    // symlink_status does not follow the link, so only a symbolic link is removed, and remove on
    // it deletes the link alone.
    if (kind_ == Kind::native && fs::is_symlink(fs::symlink_status(link_, error))) fs::remove(link_, error);
}

#endif

}  // namespace test_support

#include <windows.h>

#include <system_error>

#include "platform/dir_lock.h"
#include "platform/win_error.h"
#include "platform/win_text.h"

namespace platform {

namespace {

constexpr wchar_t lock_name[] = L"scan-addressbook.lock";

}  // namespace

std::filesystem::path DirLock::file_name() { return lock_name; }

void DirLock::release() {
    if (held()) CloseHandle(std::exchange(handle_, no_handle));
}

DirLock DirLock::create(const std::filesystem::path& dir) {
    // No sharing: while this handle is open nobody else can open the file, which is what
    // try_take tests. No security attributes: the handle is not inheritable. Made and locked in
    // one step, so nobody ever finds it unlocked.
    const std::filesystem::path file = dir / lock_name;
    HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        throw std::system_error(static_cast<int>(error), win::system_category(),
                                "create " + win::narrow_path(file));
    }
    DirLock lock;
    lock.handle_ = handle;
    return lock;
}

DirLock::Takeover DirLock::try_take(const std::filesystem::path& dir) {
    release();
    HANDLE handle = CreateFileW((dir / lock_name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A sharing violation means its process still holds it.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Takeover::missing
                                                                              : Takeover::held;
    }
    handle_ = handle;
    return Takeover::taken;
}

}  // namespace platform

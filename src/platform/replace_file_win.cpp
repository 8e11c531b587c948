#include <windows.h>
// After windows.h.
#include <aclapi.h>

#include <atomic>
#include <string>

#include "platform/replace_file.h"
#include "platform/temp_beside.h"
#include "platform/win_handle.h"

namespace platform {

namespace {

std::string reason_of(DWORD error) {
    return std::error_code(static_cast<int>(error), win::system_category()).message();
}

bool write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A new, hidden file beside `path`; no handle when none could be made.
win::UniqueHandle create_beside(const std::filesystem::path& path, std::filesystem::path& made) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = temp_beside(path, current_process_id(), serial++);
        win::UniqueHandle file(
            CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return {};
}

struct LocalFreed {
    void operator()(void* memory) const { LocalFree(memory); }
};

// The access list of `from` given to `to`, protected from the folder's as it was. ReplaceFileW
// does this itself on Windows; Wine's moves the new file in with the folder's.
DWORD copy_access_list(const std::filesystem::path& from, const std::filesystem::path& to) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, &dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) return error;
    const std::unique_ptr<void, LocalFreed> owned(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorControl(descriptor, &control, &revision)) return GetLastError();
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                   : UNPROTECTED_DACL_SECURITY_INFORMATION);
    std::wstring target = to.native();
    return SetNamedSecurityInfoW(target.data(), SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
}

// The new file in the old one's place. ReplaceFileW keeps what belongs to the old file (its
// access list, its attributes); it needs the old file, which may have gone meanwhile.
DWORD put_in_place(const std::filesystem::path& temp, const std::filesystem::path& path, bool replacing) {
    if (replacing) {
        if (const DWORD error = copy_access_list(path, temp); error != ERROR_SUCCESS) return error;
        if (ReplaceFileW(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr))
            return ERROR_SUCCESS;
        if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) return error;
    }
    if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return GetLastError();
    return ERROR_SUCCESS;
}

}  // namespace

bool process_running(unsigned long pid) {
    const win::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
    // A process this user may not open is someone's: it counts as running.
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

bool is_own_file(const std::filesystem::path&) { return true; }

unsigned long current_process_id() { return GetCurrentProcessId(); }

std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return std::string(link_refused);
    remove_leftover_temps(path);

    std::filesystem::path temp;
    win::UniqueHandle file = create_beside(path, temp);
    if (!file) return reason_of(GetLastError());
    DWORD error = ERROR_SUCCESS;
    if (!write_all(file.get(), bytes) || !FlushFileBuffers(file.get())) error = GetLastError();
    file.reset();
    // The new file is the one kept: it must not stay hidden.
    if (error == ERROR_SUCCESS && !SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL))
        error = GetLastError();
    if (error == ERROR_SUCCESS)
        error = put_in_place(temp, path, exists && !(attributes & FILE_ATTRIBUTE_DIRECTORY));
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temp.c_str());
        return reason_of(error);
    }
    return std::nullopt;
}

}  // namespace platform

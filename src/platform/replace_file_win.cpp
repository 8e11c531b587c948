#include <windows.h>

#include <atomic>
#include <string>

#include "platform/replace_file.h"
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
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : L".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = folder / (L"." + path.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) +
                         L"." + std::to_wstring(serial++) + L".tmp");
        win::UniqueHandle file(
            CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return {};
}

}  // namespace

std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temp;
    win::UniqueHandle file = create_beside(path, temp);
    if (!file) return reason_of(GetLastError());
    DWORD error = ERROR_SUCCESS;
    if (!write_all(file.get(), bytes) || !FlushFileBuffers(file.get())) error = GetLastError();
    file.reset();
    // The new file is the one kept: it must not stay hidden.
    if (error == ERROR_SUCCESS && !SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL))
        error = GetLastError();
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temp.c_str());
        return reason_of(error);
    }
    return std::nullopt;
}

}  // namespace platform

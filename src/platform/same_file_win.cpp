#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <system_error>

#include "platform/same_file.h"
#include "platform/win_handle.h"

namespace platform {

namespace {

// A file as its volume knows it, however a path reaches it: a drive letter, a subst or mapped
// drive, a UNC or "\\?\" path, a link. (std::filesystem::equivalent under MinGW compares the
// drive letters first, and so takes a subst drive's file for another.)
struct FileId {
    DWORD volume;
    DWORD index_high;
    DWORD index_low;
    bool operator==(const FileId&) const = default;
};

// What the path leads to, a link followed as a reader follows it (a result file is never a link:
// replace_file refuses one); nothing when it does not exist or cannot be opened.
std::optional<FileId> file_id(const std::filesystem::path& path) {
    // No access to the contents: a file another program holds open is opened all the same.
    const win::UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// NTFS compares names without regard to case.
std::wstring folded(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// The path as a full DOS path: "\\?\C:\x" as "C:\x", "\\?\UNC\server\share" as "\\server\share",
// whose folders the library knows how to take apart.
std::filesystem::path full_form(const std::filesystem::path& path) {
    std::wstring text = path.native();
    if (text.starts_with(L"\\\\?\\UNC\\")) {
        text.replace(0, 8, L"\\\\");
    } else if (text.starts_with(L"\\\\?\\")) {
        text.erase(0, 4);
    }
    std::error_code error;
    return std::filesystem::absolute(text, error).lexically_normal();
}

}  // namespace

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::optional<FileId> id_a = file_id(a);
    const std::optional<FileId> id_b = file_id(b);
    if (id_a && id_b) return *id_a == *id_b;
    if (id_a || id_b) return false;  // one is there, the other is not
    // Neither there yet: one name in one folder, the folder decided by itself.
    const std::filesystem::path full_a = full_form(a);
    const std::filesystem::path full_b = full_form(b);
    if (folded(full_a.filename().native()) != folded(full_b.filename().native())) return false;
    const std::filesystem::path folder_a = full_a.parent_path();
    const std::filesystem::path folder_b = full_b.parent_path();
    if (folder_a == full_a || folder_b == full_b) return folded(full_a.native()) == folded(full_b.native());
    return same_file(folder_a, folder_b);
}

}  // namespace platform

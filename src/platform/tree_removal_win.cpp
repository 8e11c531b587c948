#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <winternl.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tree_removal.h"
#include "platform/win_error.h"
#include "platform/win_handle.h"
#include "platform/win_token.h"
#include "platform/win_tree_removal.h"

// A directory query for one name, which winternl.h leaves out.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc_routine,
                                               PVOID apc_context, PIO_STATUS_BLOCK io, PVOID information,
                                               ULONG length, FILE_INFORMATION_CLASS information_class,
                                               BOOLEAN single_entry, PUNICODE_STRING file_name,
                                               BOOLEAN restart_scan);

namespace platform {

namespace {

// Win32 has no openat: every entry is opened by ntdll relative to the folder handle that listed
// it, with FILE_OPEN_REPARSE_POINT, so that a junction or a link is opened itself and never
// entered. The decisions are made on the handle held, and the deletions go through it.

// Windows 10 1607's delete with POSIX semantics: the name goes at once, even while another
// process (a browser's helper) still holds the file, so the folder around it can go too.
// MinGW declares these only for a later _WIN32_WINNT.
constexpr auto disposition_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);  // FileDispositionInfoEx
constexpr DWORD disposition_delete = 0x1;
constexpr DWORD disposition_posix_semantics = 0x2;
struct DispositionInfoEx {
    DWORD flags;
};

constexpr NTSTATUS status_no_such_file = static_cast<NTSTATUS>(0xC000000F);
constexpr NTSTATUS status_no_more_files = static_cast<NTSTATUS>(0x80000006);

bool is_gone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }
bool is_link(DWORD attributes) { return attributes & FILE_ATTRIBUTE_REPARSE_POINT; }
bool is_folder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !is_link(attributes); }

std::error_code code_of(DWORD error) {
    return error != 0 ? std::error_code(static_cast<int>(error), win::system_category()) : std::error_code();
}

// The extended form, so that the deep folders of a browser profile stay within reach.
std::wstring extended(const std::filesystem::path& path) {
    const std::wstring text = path.lexically_normal().make_preferred().native();
    if (text.starts_with(L"\\\\") || !path.is_absolute()) return text;
    return L"\\\\?\\" + text;
}

// An entry of a folder as the folder's listing gave it.
struct Entry {
    std::wstring name;
    DWORD attributes = 0;
    LONGLONG id = 0;  // 0 or -1 where the file system gives none
};

Entry entry_of(const FILE_ID_BOTH_DIR_INFO& info) {
    return {std::wstring(info.FileName, info.FileNameLength / sizeof(wchar_t)), info.FileAttributes,
            info.FileId.QuadPart};
}

// What a handle holds, asked of the handle: its attributes and file id. (Not
// GetFileInformationByHandle, which asks for the name too: Wine cannot give it once the folder has
// moved.)
struct Held {
    DWORD attributes = 0;
    LONGLONG id = 0;
};

DWORD query_held(HANDLE handle, Held& held) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return GetLastError();
    FILE_INTERNAL_INFORMATION internal{};
    IO_STATUS_BLOCK io{};
    const NTSTATUS status =
        NtQueryInformationFile(handle, &io, &internal, sizeof internal, FileInternalInformation);
    if (!NT_SUCCESS(status)) return RtlNtStatusToDosError(status);
    held = {tag.FileAttributes, internal.IndexNumber.QuadPart};
    return 0;
}

// Whether the handle holds the entry listed. A system that ignores FILE_OPEN_REPARSE_POINT (Wine
// follows its links even so) hands over what a link points to; an entry replaced after the
// listing has another file id.
bool holds(const Entry& listed, const Held& held) {
    if (is_link(listed.attributes) != is_link(held.attributes)) return false;
    return listed.id == 0 || listed.id == -1 || listed.id == held.id;
}

// Opens `name` in the open folder `parent`, the entry itself if it is a link. 0 or the error.
DWORD open_at(HANDLE parent, std::wstring_view name, ACCESS_MASK access, win::UniqueHandle& opened) {
    UNICODE_STRING text{static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                        static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                        const_cast<wchar_t*>(name.data())};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, 0, parent, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    const NTSTATUS status = NtCreateFile(
        &handle, access | SYNCHRONIZE, &attributes, &io, nullptr, 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
        FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (!NT_SUCCESS(status)) return RtlNtStatusToDosError(status);
    opened = win::UniqueHandle(handle);
    return 0;
}

// The entries of the open folder, all read before any goes. 0 or the error.
DWORD list_folder(HANDLE folder, std::vector<Entry>& entries) {
    std::vector<LONGLONG> buffer(8 * 1024);  // 64 KiB, aligned as the entries need
    const auto bytes = reinterpret_cast<const std::byte*>(buffer.data());
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder, kind, buffer.data(), buffer.size() * sizeof(LONGLONG))) {
        kind = FileIdBothDirectoryInfo;
        for (std::size_t offset = 0;;) {
            const auto& info = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + offset);
            Entry entry = entry_of(info);
            if (entry.name != L"." && entry.name != L"..") entries.push_back(std::move(entry));
            if (info.NextEntryOffset == 0) break;
            offset += info.NextEntryOffset;
        }
    }
    const DWORD error = GetLastError();
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}

// One removal, and what it learns of the file system on the way.
class Removal {
public:
    // 0 or the first error, after removing all it could.
    DWORD remove_entry(HANDLE parent, const Entry& entry);
    DWORD remove_children(HANDLE folder, std::wstring_view keep);
    DWORD remove_folder(HANDLE folder);

private:
    DWORD delete_through(HANDLE handle);

    bool posix_delete_ = true;  // until the system refuses it
};

DWORD Removal::remove_entry(HANDLE parent, const Entry& entry) {
    const bool read_only = entry.attributes & FILE_ATTRIBUTE_READONLY;
    ACCESS_MASK access = DELETE | FILE_READ_ATTRIBUTES;
    if (is_folder(entry.attributes)) access |= FILE_LIST_DIRECTORY;
    if (read_only && !is_link(entry.attributes)) access |= FILE_WRITE_ATTRIBUTES;
    win::UniqueHandle handle;
    if (const DWORD error = open_at(parent, entry.name, access, handle)) return is_gone(error) ? 0 : error;
    Held held;
    if (const DWORD error = query_held(handle.get(), held)) return error;
    // Not what was listed: left for another try, which lists the folder again.
    if (!holds(entry, held)) return ERROR_CANT_ACCESS_FILE;

    // A junction or a link goes as it is: its handle deletes the link.
    if (is_folder(held.attributes)) return remove_folder(handle.get());
    if (read_only && !is_link(held.attributes)) {
        FILE_BASIC_INFO basic{};  // times left as they are
        basic.FileAttributes = held.attributes & ~FILE_ATTRIBUTE_READONLY;
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(handle.get(), FileBasicInfo, &basic, sizeof basic);
    }
    return delete_through(handle.get());
}

DWORD Removal::remove_children(HANDLE folder, std::wstring_view keep) {
    std::vector<Entry> entries;
    DWORD first_error = list_folder(folder, entries);
    for (const Entry& entry : entries) {
        if (entry.name == keep) continue;
        const DWORD error = remove_entry(folder, entry);
        if (first_error == 0) first_error = error;
    }
    return first_error;
}

DWORD Removal::remove_folder(HANDLE folder) {
    const DWORD children_error = remove_children(folder, {});
    const DWORD error = delete_through(folder);
    if (error == 0) return 0;
    return children_error != 0 ? children_error : error;
}

DWORD Removal::delete_through(HANDLE handle) {
    if (posix_delete_) {
        const DispositionInfoEx posix{disposition_delete | disposition_posix_semantics};
        if (SetFileInformationByHandle(handle, disposition_info_ex, const_cast<DispositionInfoEx*>(&posix),
                                       sizeof posix)) {
            return 0;
        }
        const DWORD error = GetLastError();
        // Windows before 1607, FAT and Wine know only the plain delete.
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
            error != ERROR_INVALID_FUNCTION)
            return error;
        posix_delete_ = false;
    }
    FILE_DISPOSITION_INFO plain{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &plain, sizeof plain) ? 0 : GetLastError();
}

// Opens the folder that holds `path` and finds `path`'s entry in it: the first step that the
// removal takes from a folder it holds. Folders on the way to it are followed, as a path is.
// 0, ERROR_FILE_NOT_FOUND or the error.
DWORD find_entry(const std::filesystem::path& path, win::UniqueHandle& parent, Entry& entry) {
    std::filesystem::path normal = path.lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();  // a trailing separator
    const std::wstring name = normal.filename().native();
    if (name.empty() || name == L"." || name == L"..") return ERROR_INVALID_NAME;
    const std::filesystem::path folder = normal.has_parent_path() ? normal.parent_path() : L".";
    parent = win::UniqueHandle(CreateFileW(extended(folder).c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!parent) return GetLastError();

    UNICODE_STRING mask{static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                        static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                        const_cast<wchar_t*>(name.data())};
    alignas(LONGLONG) std::byte buffer[sizeof(FILE_ID_BOTH_DIR_INFO) + MAX_PATH * sizeof(wchar_t)];
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = NtQueryDirectoryFile(
        parent.get(), nullptr, nullptr, nullptr, &io, buffer, sizeof buffer,
        static_cast<FILE_INFORMATION_CLASS>(37 /* FileIdBothDirectoryInformation */), TRUE, &mask, TRUE);
    if (status == status_no_such_file || status == status_no_more_files) return ERROR_FILE_NOT_FOUND;
    if (!NT_SUCCESS(status)) return RtlNtStatusToDosError(status);
    entry = entry_of(*reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer));
    return 0;
}

}  // namespace

namespace win {

std::error_code remove_open_folder(HANDLE folder) {
    Held held;
    if (const DWORD error = query_held(folder, held)) return code_of(error);
    if (!is_folder(held.attributes)) return std::make_error_code(std::errc::not_a_directory);
    return code_of(Removal().remove_folder(folder));
}

}  // namespace win

std::error_code remove_tree(const std::filesystem::path& path) {
    win::UniqueHandle parent;
    Entry entry;
    DWORD error = find_entry(path, parent, entry);
    if (error == 0) error = Removal().remove_entry(parent.get(), entry);
    return code_of(is_gone(error) ? 0 : error);
}

std::error_code remove_contents(const std::filesystem::path& dir, const std::filesystem::path& keep) {
    win::UniqueHandle parent;
    Entry entry;
    win::UniqueHandle folder;
    DWORD error = find_entry(dir, parent, entry);
    if (error == 0 && !is_folder(entry.attributes)) return std::make_error_code(std::errc::not_a_directory);
    if (error == 0)
        error = open_at(parent.get(), entry.name, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, folder);
    if (error != 0) return code_of(is_gone(error) ? 0 : error);
    Held held;
    if (const DWORD held_error = query_held(folder.get(), held)) return code_of(held_error);
    if (!holds(entry, held)) return code_of(ERROR_CANT_ACCESS_FILE);
    if (!is_folder(held.attributes)) return std::make_error_code(std::errc::not_a_directory);
    return code_of(Removal().remove_children(folder.get(), keep.native()));
}

bool is_own_directory(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return false;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    bool own = false;
    try {
        // The user, or the owner the token gives new files (the Administrators group when elevated).
        const std::vector<char> user = win::own_token_information(TokenUser);
        const std::vector<char> default_owner = win::own_token_information(TokenOwner);
        own = owner && (EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid) ||
                        EqualSid(owner, reinterpret_cast<const TOKEN_OWNER*>(default_owner.data())->Owner));
    } catch (const std::system_error&) {
    }
    LocalFree(descriptor);
    return own;
}

}  // namespace platform

#include <windows.h>
// after windows.h
#include <aclapi.h>

#include <string>
#include <vector>

#include "platform/tree_removal.h"
#include "platform/win_error.h"
#include "platform/win_token.h"

namespace platform {

namespace {

bool is_gone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The extended form, so that the deep folders of a browser profile stay within reach.
std::wstring extended(const std::filesystem::path& path) {
    const std::wstring text = path.lexically_normal().make_preferred().native();
    if (text.starts_with(L"\\\\") || !path.is_absolute()) return text;
    return L"\\\\?\\" + text;
}

std::vector<std::wstring> children_of(const std::wstring& folder, const std::wstring& keep) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L".." && name != keep) names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

DWORD remove_path(const std::wstring& path);

// Every entry in `folder` but `keep`; 0 or the first error.
DWORD remove_children(const std::wstring& folder, const std::wstring& keep) {
    DWORD first_error = 0;
    for (const std::wstring& name : children_of(folder, keep)) {
        const DWORD error = remove_path(folder + L"\\" + name);
        if (first_error == 0) first_error = error;
    }
    return first_error;
}

// 0 or the first error.
DWORD remove_path(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return is_gone(error) ? 0 : error;
    }
    const bool is_link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    DWORD first_error = 0;
    bool removed = false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A junction or a link to a folder goes as it is: RemoveDirectory removes the link only.
        if (!is_link) first_error = remove_children(path, L"");
        removed = RemoveDirectoryW(path.c_str());
    } else {
        if ((attributes & FILE_ATTRIBUTE_READONLY) && !is_link)
            SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        removed = DeleteFileW(path.c_str());
    }
    if (removed) return 0;
    const DWORD error = GetLastError();
    if (is_gone(error)) return 0;
    return first_error != 0 ? first_error : error;
}

}  // namespace

std::error_code remove_tree(const std::filesystem::path& path) {
    const DWORD error = remove_path(extended(path));
    return error != 0 ? std::error_code(static_cast<int>(error), win::system_category()) : std::error_code();
}

std::error_code remove_contents(const std::filesystem::path& dir, const std::filesystem::path& keep) {
    const std::wstring folder = extended(dir);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return is_gone(error) ? std::error_code()
                              : std::error_code(static_cast<int>(error), win::system_category());
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return std::make_error_code(std::errc::not_a_directory);
    const DWORD error = remove_children(folder, keep.native());
    return error != 0 ? std::error_code(static_cast<int>(error), win::system_category()) : std::error_code();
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

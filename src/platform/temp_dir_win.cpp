#include <windows.h>
// after windows.h
#include <sddl.h>

#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/temp_dir.h"
#include "platform/tree_removal.h"
#include "platform/win_handle.h"
#include "platform/win_text.h"
#include "platform/win_token.h"

namespace platform {

namespace {

// A protected DACL with one entry, full control for the current user, inherited by everything
// inside. Not relying on the parent's ACL keeps the profile private even when TEMP points at a
// folder that others can read.
class PrivateSecurity {
public:
    PrivateSecurity() {
        const std::wstring sddl = L"D:P(A;OICI;FA;;;" + win::current_user_sid() + L")";
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor_,
                                                                  nullptr)) {
            throw win::last_error("security descriptor");
        }
        attributes_ = {sizeof(SECURITY_ATTRIBUTES), descriptor_, FALSE};
    }
    PrivateSecurity(const PrivateSecurity&) = delete;
    PrivateSecurity& operator=(const PrivateSecurity&) = delete;
    ~PrivateSecurity() { LocalFree(descriptor_); }

    SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

std::wstring random_name() {
    static constexpr wchar_t digits[] = L"0123456789abcdef";
    std::random_device random;
    std::wstring name;
    for (int i = 0; i < 16; ++i) name += digits[random() % 16];
    return name;
}

}  // namespace

std::filesystem::path temp_folder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) throw win::last_error("temp path");
    return std::filesystem::path(std::wstring(buffer, n));
}

std::filesystem::path TempDir::make(const std::string& prefix) {
    const std::filesystem::path base = temp_folder();
    PrivateSecurity security;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / (win::widen(prefix) + random_name());
        if (CreateDirectoryW(candidate.c_str(), security.attributes())) return candidate;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw win::last_error("create " + win::narrow_path(candidate));
    }
    throw std::system_error(ERROR_ALREADY_EXISTS, win::system_category(), "no free temporary folder name");
}

bool removal_worth_retrying(const std::error_code&) {
    // A browser that has just exited, or its helpers, may hold files open a moment longer, and
    // Windows reports that in several ways (sharing violation, access denied, folder not empty).
    return true;
}

}  // namespace platform

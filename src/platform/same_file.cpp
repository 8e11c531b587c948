/*
 * Decides whether two paths name one file: by the file system's own identity when both exist, and
 * otherwise by comparing their absolute, normalized forms, folded to lower case on Windows.
 */
#include "platform/same_file.h"

#include <algorithm>
#include <cwctype>
#include <system_error>

namespace platform {

namespace {

std::filesystem::path canonical_form(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path full =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    // When weakly_canonical reports an error, the absolute path with "." and ".." removed
    // lexically is used instead, with no links followed.
    return error ? std::filesystem::absolute(path, error).lexically_normal() : full;
}

#ifdef _WIN32
// NTFS compares names without regard to case.
std::wstring folded(const std::filesystem::path& path) {
    std::wstring text = path.native();
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}
#endif

}  // namespace

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error)) {
        const bool same = std::filesystem::equivalent(a, b, error);
        // A missing path, or an equivalent that fails, falls through to comparing path forms
        // rather than answering false.
        if (!error) return same;
    }
#ifdef _WIN32
    return folded(canonical_form(a)) == folded(canonical_form(b));
#else
    return canonical_form(a) == canonical_form(b);
#endif
}

}  // namespace platform

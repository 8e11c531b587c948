/*
 * Decides whether two paths name one file: by device and inode when both exist, and otherwise by
 * their absolute canonical forms, compared exactly.
 */
#include <system_error>

#include "platform/same_file.h"

namespace platform {

namespace {

std::filesystem::path canonical_form(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path full =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    // When weakly_canonical reports an error, the absolute path normalized lexically stands in for
    // it.
    return error ? std::filesystem::absolute(path, error).lexically_normal() : full;
}

}  // namespace

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // The device and the inode of what each names.
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error)) {
        const bool same = std::filesystem::equivalent(a, b, error);
        if (!error) return same;
    }
    return canonical_form(a) == canonical_form(b);
}

}  // namespace platform

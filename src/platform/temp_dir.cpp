/*
 * Owns a temporary folder, optionally marked by a DirLock, and removes it on destruction, on move
 * assignment or on request. Every removal goes through remove_marked, and path_ is cleared only
 * after a removal succeeds, so a failed one can be tried again.
 */
#include "platform/temp_dir.h"

#include <utility>

#include "common/text.h"
#include "platform/backoff.h"
#include "platform/tree_removal.h"

namespace platform {

TempDir::TempDir(const std::string& prefix, Mark mark) : path_(make(prefix)) {
    if (mark == Mark::none) return;
    try {
        lock_ = DirLock::create(path_);
    } catch (...) {
        // A lock that cannot be taken leaves no fresh folder behind before the exception goes on.
        remove_tree(path_);
        throw;
    }
}

TempDir::TempDir(TempDir&& other) noexcept
    : path_(std::exchange(other.path_, {})), lock_(std::move(other.lock_)) {}

TempDir& TempDir::operator=(TempDir&& other) {
    if (this != &other) {
        // A folder that stays must not be forgotten: a browser profile holds a session cookie.
        if (const std::error_code error = remove_now()) {
            throw std::system_error(error, "cannot remove " + common::path_to_utf8(path_));
        }
        path_ = std::exchange(other.path_, {});
        lock_ = std::move(other.lock_);
    }
    return *this;
}

// The result is dropped here, so a folder that will not go stays on disk.
TempDir::~TempDir() { remove(); }

bool TempDir::remove() { return !remove_now(); }

std::error_code TempDir::remove_now() {
    if (path_.empty()) return {};
    const std::error_code error = remove_marked(path_, lock_, true);
    if (!error) path_.clear();
    return error;
}

std::error_code TempDir::remove_folder(const std::filesystem::path& dir, const std::filesystem::path& keep) {
    return retry_with_backoff([&] { return keep.empty() ? remove_tree(dir) : remove_contents(dir, keep); },
                              removal_worth_retrying);
}

std::error_code TempDir::remove_marked(const std::filesystem::path& dir, DirLock& lock, bool retry_in_use) {
    const auto remove = [&](const std::filesystem::path& keep) {
        if (retry_in_use) return remove_folder(dir, keep);
        return keep.empty() ? remove_tree(dir) : remove_contents(dir, keep);
    };
    std::error_code error = remove(lock.held() ? DirLock::file_name() : std::filesystem::path());
    lock.release();
    // A first-pass failure skips the whole-tree pass, but the lock is released either way.
    if (!error) error = remove({});
    return error;
}

}  // namespace platform

#include "platform/temp_dir.h"

#include <utility>

#include "common/text.h"
#include "platform/tree_removal.h"

namespace platform {

TempDir::TempDir(const std::string& prefix, Mark mark) : path_(make(prefix)) {
    if (mark == Mark::none) return;
    try {
        lock_ = DirLock::create(path_);
    } catch (...) {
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

TempDir::~TempDir() { remove(); }

bool TempDir::remove() { return !remove_now(); }

std::error_code TempDir::remove_now() {
    if (path_.empty()) return {};
    // The lock file goes last, let go just before (Windows cannot delete a file held open): a
    // folder that will not go entirely stays marked, for a sweep to remove once we have ended.
    std::error_code error =
        remove_folder(path_, lock_.held() ? DirLock::file_name() : std::filesystem::path());
    lock_.release();
    if (!error) error = remove_folder(path_, {});
    if (!error) path_.clear();
    return error;
}

}  // namespace platform

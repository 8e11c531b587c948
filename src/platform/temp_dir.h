#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dir_lock.h"

namespace platform {

// The folder TempDirs are made in: TMPDIR (or /tmp) on POSIX, GetTempPath's on Windows.
std::filesystem::path temp_folder();

// A fresh folder directly in temp_folder() that only the current user can enter, removed with
// everything in it when destroyed. Throws std::system_error when it cannot be made.
class TempDir {
public:
    // Mark::live: the folder holds a DirLock for its whole life, so that remove_abandoned_temp_dirs,
    // in this process or any other, leaves it alone until it is removed or this process has ended.
    enum class Mark { none, live };

    explicit TempDir(const std::string& prefix, Mark mark = Mark::none);
    TempDir(TempDir&& other) noexcept;
    // Removes the folder this one holds first. When that fails it throws std::system_error and
    // keeps that folder (unmarked from then on); `other` is left as it was.
    TempDir& operator=(TempDir&& other);
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }
    // Removes the folder now; false when something in it could not be removed (on Windows after
    // retrying a while for files still in use). The path stays then, for another try; the live
    // mark is gone, so that a later sweep may remove the rest.
    bool remove();

    // Removes the folder `dir`, marked by `lock` or not, ours or one left behind: everything but
    // the lock file first, then the lock let go (Windows cannot delete a file held open) and the
    // rest, so that a folder that will not go entirely stays marked for a later sweep.
    // `retry_in_use`: tries again a while for what a browser that has just ended still holds.
    static std::error_code remove_marked(const std::filesystem::path& dir, DirLock& lock, bool retry_in_use);

private:
    static std::filesystem::path make(const std::string& prefix);
    // remove_tree(dir), or with `keep` remove_contents(dir, keep), retrying a while for what is in use.
    static std::error_code remove_folder(const std::filesystem::path& dir, const std::filesystem::path& keep);
    std::error_code remove_now();

    std::filesystem::path path_;
    DirLock lock_;
};

}  // namespace platform

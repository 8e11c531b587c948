/*
 * Sweeps the temporary folder for this program's abandoned working folders. Each entry is tested
 * in order by name prefix, then by ownership, and only then by its lock, so a lock is tried only
 * on real candidates. A folder qualifies if its lock is taken, or if it has no lock and has not
 * changed for the given age. It is then handed to TempDir::remove_marked together with that lock.
 */
#include "platform/abandoned_dirs.h"

#include "platform/dir_lock.h"
#include "platform/temp_dir.h"
#include "platform/tree_removal.h"  // is_own_directory

namespace platform {

namespace {

bool unchanged_for(const std::filesystem::path& path, std::chrono::seconds age) {
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(path, error);
    // A time that cannot be read counts as a recent change, so the folder stays.
    return !error && std::filesystem::file_time_type::clock::now() - changed >= age;
}

// Whether `dir` was left behind; `lock` holds its lock then, when it has one.
bool is_left_behind(const std::filesystem::path& dir, std::chrono::seconds unmarked_age, DirLock& lock) {
    switch (lock.try_take(dir)) {
        case DirLock::Takeover::taken:
            return true;  // its process has ended
        case DirLock::Takeover::missing:
            return unchanged_for(dir, unmarked_age);
        case DirLock::Takeover::held:
            break;
    }
    return false;
}

}  // namespace

Sweep remove_abandoned_temp_dirs(const std::string& prefix, std::chrono::seconds unmarked_age) {
    Sweep sweep;
    const std::u8string wanted(prefix.begin(), prefix.end());
    std::error_code error;
    std::filesystem::path base;
    try {
        base = temp_folder();
    } catch (const std::exception&) {
        return sweep;  // no temporary folder: nothing can have been left there
    }
    // The first error while reading the folder ends the sweep with what has been found so far.
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path candidate = it->path();
        DirLock lock;
        if (!candidate.filename().u8string().starts_with(wanted) || !is_own_directory(candidate) ||
            !is_left_behind(candidate, unmarked_age, lock)) {
            continue;
        }
        (TempDir::remove_marked(candidate, lock, false) ? sweep.not_removed : sweep.removed)
            .push_back(candidate);
    }
    return sweep;
}

}  // namespace platform

/*
 * Removes folder trees on POSIX without following links, working from open folder descriptors with
 * the *at calls. remove_tree and remove_contents open a starting folder; remove_at and
 * remove_children then call each other, one level per folder. Each level goes on past failures and
 * passes up the first error, and an entry already gone counts as removed.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tree_removal.h"

namespace platform {

namespace {

int remove_at(int parent, const char* name);

// Every entry in the open folder `dir` but `keep`; 0 or the first error.
int remove_children(int dir_fd, const char* keep) {
    // fdopendir takes over dir_fd, so closedir below closes it; only when fdopendir fails must the
    // descriptor be closed here.
    DIR* dir = fdopendir(dir_fd);
    if (!dir) {
        const int err = errno;
        close(dir_fd);
        return err;
    }
    // All names are read before any is removed, since readdir may or may not return entries
    // removed while the same stream is still being read.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && name != keep) names.emplace_back(name);
    }
    int first_error = 0;
    for (const std::string& name : names) {
        const int err = remove_at(dirfd(dir), name.c_str());
        if (first_error == 0) first_error = err;
    }
    closedir(dir);
    return first_error;
}

// Every call works relative to an open folder, and O_NOFOLLOW refuses a folder swapped for a
// link on the way: nothing outside is ever entered. Returns 0 or the first error.
int remove_at(int parent, const char* name) {
    struct stat st {};
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISDIR(st.st_mode)) return unlinkat(parent, name, 0) == 0 || errno == ENOENT ? 0 : errno;

    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    // The folder's own removal below is tried even when emptying it failed; if that removal then
    // fails too, the child's error is reported as the likelier cause.
    const int first_error = remove_children(fd, "");
    if (unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return 0;
    return first_error != 0 ? first_error : errno;
}

}  // namespace

std::error_code remove_tree(const std::filesystem::path& path) {
    // A bare name such as "profile" has no parent path, so the current folder "." is opened as its
    // parent.
    const std::filesystem::path parent_path = path.has_parent_path() ? path.parent_path() : ".";
    const int parent = open(parent_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT ? std::error_code() : std::error_code(errno, std::generic_category());
    const int err = remove_at(parent, path.filename().c_str());
    close(parent);
    return err != 0 ? std::error_code(err, std::generic_category()) : std::error_code();
}

std::error_code remove_contents(const std::filesystem::path& dir, const std::filesystem::path& keep) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? std::error_code() : std::error_code(errno, std::generic_category());
    const int err = remove_children(fd, keep.c_str());
    return err != 0 ? std::error_code(err, std::generic_category()) : std::error_code();
}

bool is_own_directory(const std::filesystem::path& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

}  // namespace platform

/*
 * Makes a folder whose "Cookies" file cannot be deleted while an Unremovable lives, and undoes
 * that in the destructor. On Windows the file is held open with no sharing, so removal fails until
 * CloseHandle. On Linux, root sets the folder's immutable flag through ioctl, because permissions
 * do not stop root. Other users instead lose write permission on the folder, so nothing inside it
 * can be unlinked.
 */
#include "support/unremovable.h"

#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace test_support {

namespace fs = std::filesystem;

#ifdef _WIN32

Unremovable::Unremovable(const fs::path& dir) : folder_(dir / "stuck") {
    fs::create_directory(folder_);
    file_ = CreateFileW((folder_ / "Cookies").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    works_ = file_ != INVALID_HANDLE_VALUE;
    // A failed CreateFileW leaves INVALID_HANDLE_VALUE, so the handle is reset to null and the
    // destructor's check skips CloseHandle.
    if (!works_) file_ = nullptr;
}

Unremovable::~Unremovable() {
    if (file_) CloseHandle(file_);
}

#else

namespace {

// Sets or clears the immutable flag; false when the file system or the caller cannot.
bool set_immutable(const fs::path& folder, bool on) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

}  // namespace

Unremovable::Unremovable(const fs::path& dir) : folder_(dir / "stuck") {
    fs::create_directory(folder_);
    std::ofstream(folder_ / "Cookies") << "session";
    if (geteuid() == 0) {
        works_ = set_immutable(folder_, true);
    } else {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        works_ = true;
    }
}

Unremovable::~Unremovable() {
    if (geteuid() == 0) {
        set_immutable(folder_, false);
    } else {
        std::error_code ignored;
        // The error_code overload keeps a failed restore from throwing out of the destructor.
        fs::permissions(folder_, fs::perms::owner_all, ignored);
    }
}

#endif

}  // namespace test_support

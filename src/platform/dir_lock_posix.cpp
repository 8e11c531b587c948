#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/dir_lock.h"

namespace platform {

namespace {

constexpr char lock_name[] = "scan-addressbook.lock";

std::system_error error_about(const std::string& what) { return {errno, std::generic_category(), what}; }

}  // namespace

std::filesystem::path DirLock::file_name() { return lock_name; }

void DirLock::release() {
    if (held()) ::close(std::exchange(handle_, no_handle));
}

DirLock DirLock::create(const std::filesystem::path& dir) {
    // Locked under another name, then renamed into place: a sweep that found the file unlocked
    // would take it for left behind.
    const std::filesystem::path staging = dir / (std::string(lock_name) + ".new");
    DirLock lock;
    lock.handle_ = ::open(staging.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (!lock.held()) throw error_about("create " + staging.string());
    if (::flock(lock.handle_, LOCK_EX | LOCK_NB) != 0) throw error_about("lock " + staging.string());
    if (::rename(staging.c_str(), (dir / lock_name).c_str()) != 0)
        throw error_about("rename " + staging.string());
    return lock;
}

DirLock::Takeover DirLock::try_take(const std::filesystem::path& dir) {
    release();
    // O_NONBLOCK: a FIFO planted under the name must not hang the open.
    const int fd =
        ::open((dir / lock_name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Takeover::missing : Takeover::held;
    struct stat st {};
    // flock, unlike fcntl's locks, also refuses a second descriptor of this same process.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Takeover::held;
    }
    handle_ = fd;
    return Takeover::taken;
}

}  // namespace platform

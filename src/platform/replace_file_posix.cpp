#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/replace_file.h"
#include "platform/temp_beside.h"

namespace platform {

namespace {

std::string reason_of(int error) { return std::generic_category().message(error); }

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The process's umask without setting it: Linux says it in /proc; elsewhere it is set and put
// back at once.
mode_t current_umask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        char* end = nullptr;
        const unsigned long mask = line.starts_with("Umask:") ? std::strtoul(line.c_str() + 6, &end, 8) : 0;
        if (end && end != line.c_str() + 6 && mask <= 0777) return static_cast<mode_t>(mask);
    }
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// A new file beside `path` that only this user can read until it is complete; -1 when none
// could be made.
int create_beside(const std::filesystem::path& path, std::filesystem::path& made) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = temp_beside(path, current_process_id(), serial++);
        const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the file `mode`, and makes sure it has it: a file that would be more open than asked is
// not put in place.
int set_mode(int fd, mode_t mode) {
    struct stat st {};
    if (fchmod(fd, mode) != 0 || fstat(fd, &st) != 0) return errno;
    return (st.st_mode & 0777) == (mode & 0777) ? 0 : EPERM;
}

}  // namespace

bool process_running(unsigned long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

bool is_own_file(const std::filesystem::path& file) {
    struct stat st {};
    return lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

unsigned long current_process_id() { return static_cast<unsigned long>(getpid()); }

std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes) {
    struct stat old {};
    const bool replacing = lstat(path.c_str(), &old) == 0;
    if (replacing && S_ISLNK(old.st_mode)) return std::string(link_refused);
    // The file replaced keeps its permissions; a new one gets what any new file of this user gets.
    const mode_t mode = replacing && S_ISREG(old.st_mode) ? old.st_mode & 07777 : 0666 & ~current_umask();
    remove_leftover_temps(path);

    std::filesystem::path temp;
    const int fd = create_beside(path, temp);
    if (fd < 0) return reason_of(errno);
    int error = set_mode(fd, mode);
    if (error == 0 && (!write_all(fd, bytes) || fsync(fd) != 0)) error = errno ? errno : EIO;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return reason_of(error);
    }
    return std::nullopt;
}

}  // namespace platform

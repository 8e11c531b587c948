#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "platform/replace_file.h"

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

// A new, hidden file beside `path`; -1 when none could be made.
int create_beside(const std::filesystem::path& path, std::filesystem::path& made) {
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = folder / ("." + path.filename().string() + "." + std::to_string(getpid()) + "." +
                         std::to_string(serial++) + ".tmp");
        const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temp;
    const int fd = create_beside(path, temp);
    if (fd < 0) return reason_of(errno);
    struct stat old {};
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
    int error = 0;
    if (!write_all(fd, bytes) || fsync(fd) != 0) error = errno ? errno : EIO;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return reason_of(error);
    }
    return std::nullopt;
}

}  // namespace platform

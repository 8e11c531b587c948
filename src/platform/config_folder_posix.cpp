/*
 * Finds the configuration folder from XDG_CONFIG_HOME or HOME, and makes it and its files with
 * owner-only modes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/config_folder.h"

namespace platform {

std::filesystem::path config_folder() {
    // The XDG rule: a relative $XDG_CONFIG_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "scan-addressbook";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::filesystem::path(home) / ".config" / "scan-addressbook";
    return {};
}

bool make_config_folder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
    // Ancestors get default modes and their errors are ignored; only the last folder is made 0700,
    // and EEXIST passes when is_directory confirms it.
    return (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) &&
           std::filesystem::is_directory(folder, error);
}

bool make_private_file(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The 0600 given to open applies only to a file it creates, so an existing file is set
    // explicitly.
    const bool made = fchmod(fd, 0600) == 0;
    close(fd);
    return made;
}

}  // namespace platform

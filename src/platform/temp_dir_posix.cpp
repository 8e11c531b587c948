#include <stdlib.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/temp_dir.h"

namespace platform {

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp makes the folder with mode 0700: nobody else can read the profile inside.
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
}

bool TempDir::remove() {
    if (path_.empty()) return true;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (ec) return false;
    path_.clear();
    return true;
}

}  // namespace platform

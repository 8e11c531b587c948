#include <stdlib.h>

#include <cerrno>
#include <system_error>

#include "platform/temp_dir.h"
#include "platform/tree_removal.h"

namespace platform {

std::filesystem::path temp_folder() { return std::filesystem::temp_directory_path(); }

std::filesystem::path TempDir::make(const std::string& prefix) {
    std::string pattern = (temp_folder() / (prefix + "XXXXXX")).string();
    // mkdtemp makes the folder with mode 0700: nobody else can read the profile inside.
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    return pattern;
}

std::error_code TempDir::remove_folder(const std::filesystem::path& dir, const std::filesystem::path& keep) {
    return keep.empty() ? remove_tree(dir) : remove_contents(dir, keep);
}

}  // namespace platform

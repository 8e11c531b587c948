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

bool removal_worth_retrying(const std::error_code& error) {
    // A killed browser's helper processes end a moment after it and may still write into its
    // profile meanwhile: a folder that filled again while being emptied is worth another try.
    return error == std::errc::directory_not_empty;
}

}  // namespace platform

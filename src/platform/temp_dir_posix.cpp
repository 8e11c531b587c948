#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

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
    // A killed browser's helper processes end a moment after it and may still write into its
    // profile meanwhile: a folder that filled again while being emptied is tried again, briefly.
    auto pause = std::chrono::milliseconds(20);
    for (int attempt = 0;; ++attempt) {
        const std::error_code error = keep.empty() ? remove_tree(dir) : remove_contents(dir, keep);
        if (error != std::errc::directory_not_empty || attempt == 5) return error;
        std::this_thread::sleep_for(pause);
        pause *= 2;
    }
}

}  // namespace platform

#pragma once

#include <filesystem>
#include <string>

namespace platform {

// A fresh folder that only the current user can enter, removed with everything in it when
// destroyed. Throws std::system_error when it cannot be made.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }
    // Removes the folder now; false when something is still in use (it is retried on Windows).
    bool remove();

private:
    std::filesystem::path path_;
};

}  // namespace platform

#pragma once

#include <filesystem>

#include "platform/native_handle.h"

namespace test_support {

// A sub-folder of `dir` holding a file that cannot be deleted while this object lives, so that
// removing `dir` fails as it does for real. Linux: the sub-folder made immutable (as chattr +i)
// when running as root, whom permissions do not stop, else left without write permission.
// Windows: the file held open without sharing.
class Unremovable {
public:
    explicit Unremovable(const std::filesystem::path& dir);
    Unremovable(const Unremovable&) = delete;
    Unremovable& operator=(const Unremovable&) = delete;
    ~Unremovable();

    // False where this cannot be made here (as root on a file system without the immutable flag).
    bool works() const { return works_; }

private:
    std::filesystem::path folder_;
    bool works_ = false;
#ifdef _WIN32
    platform::NativeHandle file_ = nullptr;
#endif
};

}  // namespace test_support

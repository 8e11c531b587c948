#pragma once

#include <filesystem>
#include <utility>

#include "platform/native_handle.h"

namespace platform {

// A lock file in a folder, held by this process while the object lives: how other processes tell a
// folder in use from one left behind. It ends with the process however that ends, and no child
// process inherits it. POSIX: flock on a close-on-exec descriptor; Windows: the file opened
// without any sharing, by a handle that is not inheritable.
class DirLock {
public:
    DirLock() = default;
    DirLock(DirLock&& other) noexcept : handle_(std::exchange(other.handle_, no_handle)) {}
    DirLock& operator=(DirLock&& other) noexcept {
        if (this != &other) {
            release();
            handle_ = std::exchange(other.handle_, no_handle);
        }
        return *this;
    }
    DirLock(const DirLock&) = delete;
    DirLock& operator=(const DirLock&) = delete;
    ~DirLock() { release(); }

    // Makes the lock file in `dir`, a folder of our own, and holds it; throws std::system_error.
    // No other process ever finds the file there without the lock on it.
    static DirLock create(const std::filesystem::path& dir);

    enum class Takeover {
        taken,    // the process that made it has ended or let go; this object holds the lock now
        held,     // in use (a lock file that cannot be opened counts as in use too)
        missing,  // the folder has no lock file
    };
    // Tries to take over the lock that create() made in `dir`, without waiting.
    Takeover try_take(const std::filesystem::path& dir);

    // The lock file's name inside the folder.
    static std::filesystem::path file_name();

    bool held() const { return handle_ != no_handle; }
    void release();

private:
#ifdef _WIN32
    static constexpr NativeHandle no_handle = nullptr;
#else
    static constexpr NativeHandle no_handle = -1;
#endif
    NativeHandle handle_ = no_handle;
};

}  // namespace platform

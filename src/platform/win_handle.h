/*
 * Owns a Windows kernel handle in a move-only wrapper that closes it on destruction or reset.
 */
#pragma once

// Windows only: owned kernel handles (and, through win_error.h, the errors of the calls that make them).

#include <windows.h>

#include <utility>

#include "platform/win_error.h"

namespace platform::win {

class UniqueHandle {
public:
    UniqueHandle() = default;
    // CreateFileW reports failure as INVALID_HANDLE_VALUE and other calls as null; both are stored
    // as null, so operator bool answers for either.
    explicit UniqueHandle(HANDLE h) : handle_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            // The held handle is closed before the other's is taken, and the self-check keeps
            // self-assignment from closing its own handle.
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, nullptr); }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset() {
        if (handle_) CloseHandle(std::exchange(handle_, nullptr));
    }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace platform::win

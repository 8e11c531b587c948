#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/pipe.h"
#include "platform/win_handle.h"

namespace platform {

namespace {

constexpr std::size_t max_chunk = 1 << 20;  // ReadFile and WriteFile take a DWORD

}  // namespace

PipeEnd::PipeEnd(PipeEnd&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

PipeEnd& PipeEnd::operator=(PipeEnd&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

PipeEnd::~PipeEnd() { close(); }

bool PipeEnd::is_open() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

std::size_t PipeEnd::read_some(char* buffer, std::size_t size) {
    for (;;) {
        DWORD n = 0;
        if (ReadFile(handle_, buffer, static_cast<DWORD>(std::min(size, max_chunk)), &n, nullptr)) {
            // A zero-byte write on the other side is not the end of the stream.
            if (n > 0 || size == 0) return n;
            continue;
        }
        if (GetLastError() == ERROR_BROKEN_PIPE) return 0;  // every writer has closed
        throw win::last_error("pipe read");
    }
}

void PipeEnd::write_all(std::string_view data) {
    while (!data.empty()) {
        DWORD n = 0;
        if (!WriteFile(handle_, data.data(), static_cast<DWORD>(std::min(data.size(), max_chunk)), &n,
                       nullptr)) {
            throw win::last_error("pipe write");
        }
        data.remove_prefix(n);
    }
}

void PipeEnd::close() {
    if (is_open()) CloseHandle(handle_);
    handle_ = nullptr;
}

Pipe make_pipe() {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    // No security attributes: neither end is inheritable.
    if (!CreatePipe(&read, &write, nullptr, 0)) throw win::last_error("pipe");
    return Pipe{PipeEnd(read), PipeEnd(write)};
}

}  // namespace platform

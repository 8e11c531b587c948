#pragma once

#include <cstddef>
#include <string_view>

#include "platform/native_handle.h"

namespace platform {

// One owned end of an anonymous pipe. Closed when destroyed.
class PipeEnd {
public:
    PipeEnd() = default;
    explicit PipeEnd(NativeHandle h) : handle_(h) {}
    PipeEnd(PipeEnd&& other) noexcept;
    PipeEnd& operator=(PipeEnd&& other) noexcept;
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    ~PipeEnd();

    bool is_open() const;
    NativeHandle native() const { return handle_; }

    // Blocks until some bytes arrive. Returns 0 at end of stream (the other end closed);
    // throws std::system_error on a read error.
    std::size_t read_some(char* buffer, std::size_t size);

    // Writes every byte or throws std::system_error (also when the reader has gone).
    void write_all(std::string_view data);

    void close();

private:
#ifdef _WIN32
    NativeHandle handle_ = nullptr;
#else
    NativeHandle handle_ = -1;
#endif
};

struct Pipe {
    PipeEnd read;
    PipeEnd write;
};

// Both ends are kept out of children; a child gets an end only when it is handed over explicitly.
Pipe make_pipe();

}  // namespace platform

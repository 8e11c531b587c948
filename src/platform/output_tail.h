#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/pipe.h"

namespace platform {

// What a program last wrote to an output pipe, for the error when it fails. A thread of its own
// reads the pipe from start to end, so the program never blocks on a full pipe however much it
// writes; only the last lines are kept (at most `max_lines` lines and about `max_bytes` bytes).
//
// Destroying the tail only stops anyone reading what it kept: the thread goes on draining until
// every writer has closed the pipe (the program's own children may hold it too), so destruction
// never waits for them.
class OutputTail {
public:
    OutputTail() = default;
    explicit OutputTail(PipeEnd from_program, std::size_t max_lines = 20, std::size_t max_bytes = 8192);

    // The lines kept, as UTF-8 (decoded as Korean Windows programs write, else with broken bytes
    // left out), joined by "\n", without a final line break. Waits up to `grace` for the end of
    // the stream first, so that the last lines of a program that has just exited are in.
    std::string text(std::chrono::milliseconds grace = std::chrono::milliseconds(0)) const;

    struct State;  // shared by the tail and its thread

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform

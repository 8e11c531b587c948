#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_handle.h"
#include "platform/output_tail.h"
#include "platform/pipe.h"

namespace platform {

// A started program. Destroying it kills the program if it still runs and reaps it,
// so no process outlives its owner.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool valid() const;
    long id() const;  // the operating system's process id

    // The exit status once the program has ended, waiting at most `timeout`.
    std::optional<int> wait_for(std::chrono::milliseconds timeout);
    int wait();
    // Ends the program at once (SIGKILL / TerminateProcess) and reaps it. On Windows it also ends
    // whatever the program started (its job), even once the program itself has ended, and waits
    // until they are gone.
    void kill();

#ifdef _WIN32
    ChildProcess(NativeHandle process, NativeHandle job, long id) : process_(process), job_(job), id_(id) {}
#else
    explicit ChildProcess(long pid) : id_(pid) {}
#endif

private:
    void release();
#ifdef _WIN32
    NativeHandle process_ = nullptr;
    NativeHandle job_ = nullptr;  // kill-on-close job: the program dies with us even if we crash
#endif
    long id_ = -1;
    std::optional<int> exit_status_;
};

// A browser started for the DevTools protocol over pipes: we write commands to `to_child`
// and read answers and events from `from_child`; `error_output` keeps the last lines it wrote
// to its standard error.
struct DevToolsProcess {
    ChildProcess process;
    PipeEnd to_child;
    PipeEnd from_child;
    OutputTail error_output;
};

// Starts `program` with `args` (no shell). The child reads commands from its fd 3 and writes to
// its fd 4 on POSIX; on Windows the two inherited handles are named by an added
// `--remote-debugging-io-pipes=<read>,<write>` argument. Its standard input and output are the
// null device; its standard error is a pipe that `error_output` drains. It is killed when this
// process ends. It runs in a process group of its own, so that a console's Ctrl+C reaches this
// program alone, and its environment is this one's without the variables `withheld_environment`
// names. Throws std::system_error when the program cannot be started.
DevToolsProcess start_with_devtools_pipes(const std::filesystem::path& program,
                                          const std::vector<std::string>& args,
                                          const std::vector<std::string>& withheld_environment = {});

}  // namespace platform

#pragma once

// Windows only: CreateProcessW with no shell, and with exactly the handles the child is meant to
// have. Without the explicit list a child inherits every inheritable handle of this process, so
// two programs started at the same time could hold each other's pipe ends open.

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win_handle.h"

namespace platform::win {

struct SpawnRequest {
    std::filesystem::path program;  // used as given, never searched for
    std::vector<std::string> args;
    HANDLE std_input = nullptr;  // the three must be inheritable
    HANDLE std_output = nullptr;
    HANDLE std_error = nullptr;
    std::vector<HANDLE> inherit;  // further inheritable handles the child gets
    DWORD flags = 0;              // added creation flags, e.g. CREATE_SUSPENDED
    // Variables of this process's environment the child is not given (names, any letter case).
    std::vector<std::string> withheld_environment{};
};

struct Spawned {
    UniqueHandle process;
    UniqueHandle thread;
    DWORD id = 0;
};

// Throws std::system_error when the program cannot be started.
Spawned spawn(const SpawnRequest& request);

// The null device, inheritable, for standard streams nobody reads.
UniqueHandle open_null_device();

void set_inheritable(HANDLE handle);

// A job whose processes all end when its last handle closes, so that a program put into it, and
// everything it starts, dies with us even when we crash.
UniqueHandle make_kill_on_close_job();

}  // namespace platform::win

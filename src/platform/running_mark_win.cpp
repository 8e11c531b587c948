#include <windows.h>

#include "platform/running_mark.h"

namespace platform {

// Several copies may run: each holds a handle, and the name lives while any does.
RunningMark::RunningMark() : mutex_(CreateMutexW(nullptr, FALSE, name)) {}

RunningMark::~RunningMark() {
    if (mutex_) CloseHandle(mutex_);
}

}  // namespace platform

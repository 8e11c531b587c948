#pragma once

namespace platform {

// Whether this process runs with the superuser's rights: an effective user id of 0 on POSIX.
// Always false on Windows, where an administrator needs no such special case.
bool running_as_root();

}  // namespace platform

#pragma once

namespace platform {

// Whether this process runs with the superuser's rights: an effective user id of 0 on POSIX.
// Always false on Windows, where an administrator needs no such special case.
bool running_as_root();

// Whether this process's token is elevated ("run as administrator", or an administrator with UAC
// off): Windows only, where a browser started from it behaves differently; false elsewhere.
bool running_elevated();

}  // namespace platform

#pragma once

// Windows only: the removal of tree_removal.h, from a folder already open.

#include <windows.h>

#include <system_error>

namespace platform::win {

// Removes everything in the folder open as `folder`, then the folder itself, all through that
// handle and handles opened relative to it: whatever its path leads to meanwhile (another
// folder, a junction) is not touched. The handle was opened with FILE_FLAG_BACKUP_SEMANTICS,
// FILE_FLAG_OPEN_REPARSE_POINT and DELETE, FILE_LIST_DIRECTORY and FILE_READ_ATTRIBUTES access; it
// stays open, and the folder goes when it is closed.
std::error_code remove_open_folder(HANDLE folder);

}  // namespace platform::win

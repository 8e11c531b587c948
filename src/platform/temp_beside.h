#pragma once

// The temporary file replace_file writes before it renames it over the result, and what a save
// that was cut off (a kill, a power cut) left of one.

#include <filesystem>

namespace platform {

// ".{name}.{pid}.{serial}.scan-addressbook.tmp" in the folder of `path`: hidden, and telling whose
// it is and which process made it.
std::filesystem::path temp_beside(const std::filesystem::path& path, unsigned long pid, unsigned serial);

// Removes from the folder of `path` the files named so whose process has ended. Never one of a
// process still running (this one's included: it may be saving on another thread), never a link,
// a folder or another user's file (POSIX). Never throws.
void remove_leftover_temps(const std::filesystem::path& path);

// Per platform: whether the process `pid` is running, and whether `file` (not a link) belongs to
// the current user.
bool process_running(unsigned long pid);
bool is_own_file(const std::filesystem::path& file);
unsigned long current_process_id();

}  // namespace platform

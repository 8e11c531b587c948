#pragma once

#include <filesystem>

namespace platform {

// This program's folder in the user's configuration, which both programs read:
// %APPDATA%\scan-addressbook on Windows, $XDG_CONFIG_HOME/scan-addressbook or
// ~/.config/scan-addressbook elsewhere. Empty when the system names no such place. It may not
// exist yet.
std::filesystem::path config_folder();

// Makes the folder (and those above it) when it is not there, readable by the user only where the
// system has modes; false when it could not.
bool make_config_folder(const std::filesystem::path& folder);

// Makes `file` readable and writable by its user alone where the system has modes, creating it
// empty when it is not there, so that platform::replace_file (which keeps a file's permissions)
// never lets another user read what it writes there. False when it could not.
bool make_private_file(const std::filesystem::path& file);

}  // namespace platform

#pragma once

#include <string>

namespace common {

// The environment variable a script may hand the administrator's password in. The console
// program takes it out of its own environment once read, and no browser is ever given it.
inline constexpr const char* password_variable = "SCAN_ADDRESSBOOK_PASSWORD";

// Overwrites the text's characters, then empties it: a password this program held does not stay
// in its memory once the run that needed it is over.
void wipe(std::string& secret);

}  // namespace common

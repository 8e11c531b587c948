#pragma once

#include <string>

namespace user_list {

// What makes two e-mail addresses one person's, for the duplicate check and for skipping what an
// earlier report lists as registered: the address trimmed, its letters in lower case. Letter case is
// folded for ASCII, Latin-1, Greek, Cyrillic and the full-width Latin letters a Korean input
// method types; anything else (Hangul, bytes that are not UTF-8) is compared as it is.
std::string email_key(const std::string& email);

}  // namespace user_list

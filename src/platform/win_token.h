#pragma once

// Windows only: what this process's access token says about who runs it.

#include <windows.h>

#include <string>
#include <vector>

namespace platform::win {

// One class of the token's information (TokenUser, TokenOwner, …) as GetTokenInformation fills
// it in; throws std::system_error.
std::vector<char> own_token_information(TOKEN_INFORMATION_CLASS what);

// The current user's SID in its string form ("S-1-5-21-…").
std::wstring current_user_sid();

}  // namespace platform::win

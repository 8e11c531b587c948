/*
 * Reads this process's own access token: one class of token information is fetched into a byte
 * buffer sized by a first query, and the user's SID is taken from the TokenUser class and turned
 * into its string form.
 */
#include "platform/win_token.h"

#include <sddl.h>

#include "platform/win_handle.h"

namespace platform::win {

std::vector<char> own_token_information(TOKEN_INFORMATION_CLASS what) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) throw last_error("process token");
    UniqueHandle token(raw);
    DWORD size = 0;
    // With no buffer this call fails by design and only reports the size needed, so its result is
    // not checked.
    GetTokenInformation(token.get(), what, nullptr, 0, &size);
    std::vector<char> buffer(size);
    if (!GetTokenInformation(token.get(), what, buffer.data(), size, &size))
        throw last_error("token information");
    return buffer;
}

std::wstring current_user_sid() {
    const std::vector<char> user = own_token_information(TokenUser);
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, &text)) {
        throw last_error("user sid");
    }
    std::wstring sid(text);
    // ConvertSidToStringSidW allocates the text with LocalAlloc; it is freed once copied into the
    // returned string.
    LocalFree(text);
    return sid;
}

}  // namespace platform::win
